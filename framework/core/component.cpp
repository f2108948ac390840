#include "framework/core/component.h"

#include <algorithm>

#include "framework/core/observers.h"

namespace gui {

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (const auto& c : components_) {
    if (c->Name() == name)
      return c.get();
  }
  return nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Pop before the destructor runs, so the component never sees itself in
    // its owner's list while it is being torn down.
    std::unique_ptr<TComponent> last = std::move(components_.back());
    components_.pop_back();
  }
}

TFmxObject::~TFmxObject() {
  notifyDestroying(*this);
  DestroyComponents();
  SetParent(nullptr);
  for (TFmxObject* child : children_) child->parent_ = nullptr;
}

void TFmxObject::SetParent(TFmxObject* parent) {
  if (parent == parent_)
    return;
  if (parent_)
    parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
}

void TFmxObject::RemoveChild(TFmxObject* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace gui
