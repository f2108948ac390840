#include "framework/core/rtti.h"

namespace gui::rtti {

const ClassInfo* ClassInfo::Base() const {
  return baseType ? ClassRegistry::Instance().ByType(*baseType) : nullptr;
}

const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->Base()) {
    if (auto it = c->properties.find(name); it != c->properties.end())
      return &it->second;
  }
  return nullptr;
}

const std::function<void(TObject&, TNotifyEvent)>* ClassInfo::FindEvent(
    std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->Base()) {
    if (auto it = c->events.find(name); it != c->events.end())
      return &it->second;
  }
  return nullptr;
}

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

ClassInfo& ClassRegistry::Add(std::type_index type, std::string name,
                              std::optional<std::type_index> base) {
  auto& slot = byType_[type];
  if (!slot)
    slot = std::make_unique<ClassInfo>();
  slot->name = std::move(name);
  slot->baseType = base;
  byName_[slot->name] = slot.get();
  return *slot;
}

const ClassInfo* ClassRegistry::ByName(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::ByType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second.get();
}

ControlRole RoleOf(const TObject& object) {
  for (const ClassInfo* c = ClassRegistry::Instance().Of(object); c; c = c->Base()) {
    if (c->role != ControlRole::None)
      return c->role;
  }
  return ControlRole::None;
}

FloatProperty FindFloatProperty(TObject* object, std::string_view name) {
  const ClassInfo* info = object ? ClassRegistry::Instance().Of(*object) : nullptr;
  const PropertyInfo* p = info ? info->FindProperty(name) : nullptr;
  if (!p || !p->setFloat) {
    throw Error("no floating-point property '" + std::string(name) + "' to animate" +
                (info ? " on " + info->name : std::string()));
  }
  return {p, object};
}

}  // namespace gui::rtti
