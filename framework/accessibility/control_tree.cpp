#include "framework/accessibility/control_tree.h"

#include "framework/controls/button.h"
#include "framework/controls/image.h"
#include "framework/controls/label.h"
#include "framework/core/animation.h"
#include "framework/core/application.h"
#include "framework/core/form.h"

namespace gui::accessibility {
namespace {

// The role a reader needs for a control, if any.
bool roleOf(const TControl& control, platform::AccessibleRole& role) {
  if (dynamic_cast<const TButton*>(&control))
    role = platform::AccessibleRole::PushButton;
  else if (dynamic_cast<const TLabel*>(&control))
    role = platform::AccessibleRole::Label;
  else if (dynamic_cast<const TImage*>(&control))
    role = platform::AccessibleRole::Image;
  else
    return false;
  return true;
}

PixelRect formOnDesktop(const TCommonCustomForm& form) {
  const PixelRect primary = Application->Backend().screen().primary;
  PixelRect bounds = form.DeviceBounds();
  bounds.x += primary.x;
  bounds.y += primary.y;
  return bounds;
}

// A looping animation on a shown window means it is waiting for something.
bool animating(const TFmxObject& object) {
  for (const TFmxObject* child : object.Children()) {
    if (auto* animation = dynamic_cast<const TAnimation*>(child); animation && animation->Running())
      return true;
    if (animating(*child))
      return true;
  }
  return false;
}

// Nodes with no actions and no focus of their own.
class PlainNode : public platform::AccessibleNode {
 public:
  std::string description() const override { return {}; }
  std::vector<std::string> actions() const override { return {}; }
  bool doAction(size_t) override { return false; }
  bool focus() override { return false; }
};

// The exposed controls below `object`, in drawing order, looking through
// the ones that are not exposed; hidden controls hide their children too.
void collectExposed(ControlTree& tree, TFmxObject& object,
                    std::vector<platform::AccessibleNode*>& found) {
  for (TFmxObject* child : object.Children()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control || !control->Visible())
      continue;
    if (platform::AccessibleNode* node = tree.nodeOf(control))
      found.push_back(node);
    else
      collectExposed(tree, *control, found);
  }
}

class ControlNode final : public platform::AccessibleNode {
 public:
  ControlNode(ControlTree& tree, TControl& control, platform::AccessibleRole role)
      : tree_(tree), control_(control), role_(role) {}

  platform::AccessibleRole role() const override { return role_; }
  std::string name() const override {
    if (auto* button = dynamic_cast<const TButton*>(&control_))
      return button->Text();
    if (auto* label = dynamic_cast<const TLabel*>(&control_))
      return label->Text();
    return {};  // an image is decoration
  }
  std::string description() const override { return {}; }
  platform::AccessibleStates states() const override {
    const TCommonCustomForm* form = control_.Form();
    platform::AccessibleStates states;
    states.showing = form && form->Visible() && control_.Visible();
    states.focusable = control_.CanFocus();
    states.focused = control_.IsFocused();
    return states;
  }
  PixelRect bounds() const override {
    const TCommonCustomForm* form = control_.Form();
    if (!form)
      return {};
    const PixelRect window = formOnDesktop(*form);
    PixelRect bounds = toPixels(control_.AbsoluteRect(), form->Scale());
    bounds.x += window.x;
    bounds.y += window.y;
    return bounds;
  }
  platform::AccessibleNode* parent() const override {
    for (TFmxObject* p = control_.Parent(); p; p = p->Parent()) {
      if (platform::AccessibleNode* node = tree_.nodeOf(p))
        return node;
    }
    return nullptr;
  }
  std::vector<platform::AccessibleNode*> children() const override {
    std::vector<platform::AccessibleNode*> found;
    collectExposed(tree_, control_, found);
    return found;
  }
  std::vector<std::string> actions() const override {
    if (role_ == platform::AccessibleRole::PushButton)
      return {"click"};
    return {};
  }
  // The same path as a mouse click, in turn with the window's input.
  bool doAction(size_t index) override {
    TCommonCustomForm* form = control_.Form();
    if (role_ != platform::AccessibleRole::PushButton || index != 0 || !form)
      return false;
    TControl& control = control_;
    form->PostInput([&control] { control.Click(); });
    return true;
  }
  bool focus() override {
    TCommonCustomForm* form = control_.Form();
    if (!form || !control_.CanFocus() || !states().showing)
      return false;
    TControl& control = control_;
    form->PostInput([form, &control] { form->SetFocused(&control); });
    return true;
  }

 private:
  ControlTree& tree_;
  TControl& control_;
  platform::AccessibleRole role_;
};

class FormNode final : public PlainNode {
 public:
  FormNode(ControlTree& tree, TCommonCustomForm& form) : tree_(tree), form_(form) {}

  platform::AccessibleRole role() const override { return platform::AccessibleRole::Frame; }
  std::string name() const override { return form_.Caption(); }
  // What the window says: the text of its labels.
  std::string description() const override {
    std::string text;
    for (platform::AccessibleNode* node : children()) {
      if (node->role() != platform::AccessibleRole::Label)
        continue;
      if (!text.empty())
        text += '\n';
      text += node->name();
    }
    return text;
  }
  platform::AccessibleStates states() const override {
    platform::AccessibleStates states;
    states.showing = form_.Visible();
    states.busy = form_.Visible() && animating(form_);
    return states;
  }
  PixelRect bounds() const override { return formOnDesktop(form_); }
  platform::AccessibleNode* parent() const override { return &tree_.root(); }
  std::vector<platform::AccessibleNode*> children() const override {
    std::vector<platform::AccessibleNode*> found;
    collectExposed(tree_, form_, found);
    return found;
  }

 private:
  ControlTree& tree_;
  TCommonCustomForm& form_;
};

class ApplicationNode final : public PlainNode {
 public:
  ApplicationNode(ControlTree& tree, std::string name) : tree_(tree), name_(std::move(name)) {}

  platform::AccessibleRole role() const override { return platform::AccessibleRole::Application; }
  std::string name() const override { return name_; }
  platform::AccessibleStates states() const override { return {}; }
  PixelRect bounds() const override { return {}; }
  platform::AccessibleNode* parent() const override { return nullptr; }
  std::vector<platform::AccessibleNode*> children() const override {
    std::vector<platform::AccessibleNode*> forms;
    if (Application) {
      for (TCommonCustomForm* form : Application->Forms()) forms.push_back(tree_.nodeOf(form));
    }
    return forms;
  }

 private:
  ControlTree& tree_;
  std::string name_;
};

}  // namespace

ControlTree::ControlTree(std::string applicationName)
    : root_(std::make_unique<ApplicationNode>(*this, std::move(applicationName))) {}

ControlTree::~ControlTree() {
  for (const auto& [object, node] : nodes_) {
    if (auto* form = dynamic_cast<TCommonCustomForm*>(object))
      form->FocusObserver = nullptr;
  }
}

platform::AccessibleNode& ControlTree::root() {
  return *root_;
}

platform::AccessibleNode* ControlTree::frameOf(const platform::NativeWindow& window) {
  if (!Application)
    return nullptr;
  for (TCommonCustomForm* form : Application->Forms()) {
    if (form->NativeWindow() == &window)
      return nodeOf(form);
  }
  return nullptr;
}

void ControlTree::setEvents(platform::AccessibleEvents* events) {
  events_ = events;
}

platform::AccessibleNode* ControlTree::nodeOf(TFmxObject* object) {
  if (!object)
    return nullptr;
  if (const auto found = nodes_.find(object); found != nodes_.end())
    return found->second.get();
  std::unique_ptr<platform::AccessibleNode> node;
  platform::AccessibleRole role;
  if (auto* form = dynamic_cast<TCommonCustomForm*>(object)) {
    form->FocusObserver = [this](TControl* previous, TControl* focused) {
      onFocusChanged(previous, focused);
    };
    node = std::make_unique<FormNode>(*this, *form);
  } else if (auto* control = dynamic_cast<TControl*>(object); control && roleOf(*control, role)) {
    node = std::make_unique<ControlNode>(*this, *control, role);
  } else {
    return nullptr;
  }
  return nodes_.emplace(object, std::move(node)).first->second.get();
}

void ControlTree::onFocusChanged(TControl* previous, TControl* focused) {
  if (!events_)
    return;
  if (platform::AccessibleNode* node = nodeOf(previous))
    events_->focusChanged(*node, false);
  if (platform::AccessibleNode* node = nodeOf(focused))
    events_->focusChanged(*node, true);
}

}  // namespace gui::accessibility
