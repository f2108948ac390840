// The framework's class and property registry: what the composition loader
// may create, which properties each class takes, and how animations find a
// floating-point property by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "framework/core/component.h"
#include "framework/core/value.h"

namespace gui {
class TFmxObject;
}

namespace gui::rtti {

struct PropertyInfo {
  std::function<void(TObject&, const Value&)> set;
  // Only floating-point properties, which animations can drive, have these.
  std::function<float(const TObject&)> getFloat;
  std::function<void(TObject&, float)> setFloat;
};

struct ClassInfo {
  std::string name;
  const ClassInfo* base = nullptr;
  // Null for classes the composition cannot create (forms).
  std::function<TFmxObject&(TComponent& owner)> create;
  std::map<std::string, PropertyInfo, std::less<>> properties;
  std::map<std::string, std::function<void(TObject&, TNotifyEvent)>, std::less<>> events;

  const PropertyInfo* FindProperty(std::string_view name) const;
  const std::function<void(TObject&, TNotifyEvent)>* FindEvent(std::string_view name) const;
};

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  ClassInfo& Add(std::type_index type, std::string name, const ClassInfo* base);
  const ClassInfo* ByName(std::string_view name) const;
  const ClassInfo* ByType(std::type_index type) const;
  const ClassInfo* Of(const TObject& object) const { return ByType(typeid(object)); }

 private:
  ClassRegistry() = default;
  std::map<std::type_index, std::unique_ptr<ClassInfo>> byType_;
  std::map<std::string, ClassInfo*, std::less<>> byName_;
};

// Typed registration of one class's properties and events.
template <class C>
class ClassBuilder {
 public:
  ClassBuilder(ClassRegistry& registry, std::string name, const ClassInfo* base)
      : info_(registry.Add(typeid(C), std::move(name), base)) {}

  ClassBuilder& Creatable() {
    info_.create = [](TComponent& owner) -> TFmxObject& {
      return owner.Adopt(std::make_unique<C>(&owner));
    };
    return *this;
  }
  template <class Set>
  ClassBuilder& Property(const std::string& name, Set set) {
    info_.properties[name].set = [set](TObject& o, const Value& v) { set(static_cast<C&>(o), v); };
    return *this;
  }
  template <class Get, class Set>
  ClassBuilder& FloatProperty(const std::string& name, Get get, Set set) {
    PropertyInfo& p = info_.properties[name];
    p.set = [set](TObject& o, const Value& v) { set(static_cast<C&>(o), v.AsFloat()); };
    p.getFloat = [get](const TObject& o) { return get(static_cast<const C&>(o)); };
    p.setFloat = [set](TObject& o, float v) { set(static_cast<C&>(o), v); };
    return *this;
  }
  ClassBuilder& Event(const std::string& name, TNotifyEvent C::*field) {
    info_.events[name] = [field](TObject& o, TNotifyEvent e) { static_cast<C&>(o).*field = e; };
    return *this;
  }
  const ClassInfo& Info() const { return info_; }

 private:
  ClassInfo& info_;
};

// A floating-point property of one object, found by name.
struct FloatProperty {
  std::function<float()> get;
  std::function<void(float)> set;
};

// Throws gui::Error when the object has no such floating-point property.
FloatProperty FindFloatProperty(TObject* object, std::string_view name);

}  // namespace gui::rtti
