// Ownership and the object tree. An owner frees what it owns when it is
// destroyed; a parent only draws and lays out its children. A form owns every
// component of its composition, whatever their parents are.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class TControl;
class TCommonCustomForm;

class TObject {
 public:
  virtual ~TObject() = default;
};

// Handlers take the component that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner) : owner_(owner) {}
  ~TComponent() override { DestroyComponents(); }
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TComponent* Owner() const { return owner_; }

  template <class T>
  T& Adopt(std::unique_ptr<T> component) {
    T& ref = *component;
    components_.push_back(std::move(component));
    return ref;
  }
  size_t ComponentCount() const { return components_.size(); }
  TComponent* FindComponent(std::string_view name) const;

 protected:
  // Frees the owned components, last created first. Derived classes whose
  // members the components use call it first in their destructors.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

class TFmxObject : public TComponent {
 public:
  using TComponent::TComponent;
  ~TFmxObject() override;

  TFmxObject* Parent() const { return parent_; }
  // Appends to the new parent's children: later children stack on top.
  void SetParent(TFmxObject* parent);
  const std::vector<TFmxObject*>& Children() const { return children_; }

  // What the object is: painting and layout ask it of every object on the
  // way, on every animation frame. Kept beside the parent, so that a walk up
  // the tree reads one cache line an object and calls nothing.
  TControl* AsControl() const { return control_; }
  TCommonCustomForm* AsForm() const { return form_; }

 protected:
  // For a control's and a form's constructors, which pass themselves.
  TFmxObject(TComponent* owner, TControl* control, TCommonCustomForm* form)
      : TComponent(owner), control_(control), form_(form) {}

 private:
  void RemoveChild(TFmxObject* child);

  TFmxObject* parent_ = nullptr;
  TControl* control_ = nullptr;
  TCommonCustomForm* form_ = nullptr;
  std::vector<TFmxObject*> children_;
};

}  // namespace gui
