// The framework's class and property registry: what the composition loader
// may create, which properties each class takes, what each class is to a
// screen reader, and how animations find a floating-point property by name.
// A control registers itself in the file that defines it (Registration).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "framework/core/component.h"
#include "framework/core/value.h"

namespace gui {
class TFmxObject;
}

namespace gui::rtti {

// What a control is to a screen reader; the accessibility layer maps it to
// the platform's roles. None: not shown to readers (layouts and shapes only
// arrange or decorate), its children take its place.
enum class ControlRole { None, PushButton, Label, Image };

struct PropertyInfo {
  std::function<void(TObject&, const Value&)> set;
  // Only floating-point properties, which animations can drive, have these.
  std::function<float(const TObject&)> getFloat;
  std::function<void(TObject&, float)> setFloat;
};

struct ClassInfo {
  std::string name;
  // Found when asked for: a class may register before its base does.
  std::optional<std::type_index> baseType;
  ControlRole role = ControlRole::None;
  // Null for classes the composition cannot create (forms).
  std::function<TFmxObject&(TComponent& owner)> create;
  std::map<std::string, PropertyInfo, std::less<>> properties;
  std::map<std::string, std::function<void(TObject&, TNotifyEvent)>, std::less<>> events;

  const ClassInfo* Base() const;
  const PropertyInfo* FindProperty(std::string_view name) const;
  const std::function<void(TObject&, TNotifyEvent)>* FindEvent(std::string_view name) const;
};

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  ClassInfo& Add(std::type_index type, std::string name, std::optional<std::type_index> base);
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
  ClassBuilder(ClassRegistry& registry, std::string name, std::optional<std::type_index> base)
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
  ClassBuilder& Role(ControlRole role) {
    info_.role = role;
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

// A stored property that changes one part of a value its class takes whole
// (a brush's colour, a font's size): `apply` changes a copy, which the
// class's setter then checks and takes.
template <class C, class T, class Apply>
auto PartOf(const T& (C::*get)() const, void (C::*set)(const T&), Apply apply) {
  return [get, set, apply](C& object, const Value& v) {
    T value = (object.*get)();
    apply(value, v);
    (object.*set)(value);
  };
}

// Registers class C, derived from `base`, as the program starts; defined at
// namespace scope in the file that defines C:
//   const rtti::Registration<TButton> registration("TButton", typeid(TControl),
//       [](rtti::ClassBuilder<TButton>& c) { c.Creatable().Property(...); });
template <class C>
struct Registration {
  template <class Describe>
  Registration(std::string name, std::type_index base, Describe describe) {
    ClassBuilder<C> builder(ClassRegistry::Instance(), std::move(name), base);
    describe(builder);
  }
};

// The role of the object's class, or of the nearest base that has one.
ControlRole RoleOf(const TObject& object);

// A floating-point property of one object, found by name. An animation sets
// it every tick: straight through the registered setter.
struct FloatProperty {
  const PropertyInfo* info = nullptr;
  TObject* object = nullptr;

  float get() const { return info->getFloat(*object); }
  void set(float value) const { info->setFloat(*object, value); }
};

// Throws gui::Error when the object has no such floating-point property.
FloatProperty FindFloatProperty(TObject* object, std::string_view name);

}  // namespace gui::rtti
