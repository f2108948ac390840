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
bool roleOf(const TControl& control, Role& role) {
  if (dynamic_cast<const TButton*>(&control))
    role = Role::PushButton;
  else if (dynamic_cast<const TLabel*>(&control))
    role = Role::Label;
  else if (dynamic_cast<const TImage*>(&control))
    role = Role::Image;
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
class PlainNode : public Node {
 public:
  std::string description() const override { return {}; }
  std::vector<std::string> actions() const override { return {}; }
  bool doAction(size_t) override { return false; }
  bool focus() override { return false; }
};

// The exposed controls below `object`, in drawing order, looking through
// the ones that are not exposed; hidden controls hide their children too.
void collectExposed(ControlTree& tree, TFmxObject& object, std::vector<Node*>& found) {
  for (TFmxObject* child : object.Children()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control || !control->Visible())
      continue;
    if (Node* node = tree.nodeOf(control))
      found.push_back(node);
    else
      collectExposed(tree, *control, found);
  }
}

class ControlNode final : public Node {
 public:
  ControlNode(ControlTree& tree, TControl& control, Role role)
      : tree_(tree), control_(control), role_(role) {}

  Role role() const override { return role_; }
  std::string name() const override {
    if (auto* button = dynamic_cast<const TButton*>(&control_))
      return button->Text();
    if (auto* label = dynamic_cast<const TLabel*>(&control_))
      return label->Text();
    return {};  // an image is decoration
  }
  std::string description() const override { return {}; }
  States states() const override {
    const TCommonCustomForm* form = control_.Form();
    States states;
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
  Node* parent() const override {
    for (TFmxObject* p = control_.Parent(); p; p = p->Parent()) {
      if (Node* node = tree_.nodeOf(p))
        return node;
    }
    return nullptr;
  }
  std::vector<Node*> children() const override {
    std::vector<Node*> found;
    collectExposed(tree_, control_, found);
    return found;
  }
  std::vector<std::string> actions() const override {
    if (role_ == Role::PushButton)
      return {"click"};
    return {};
  }
  // The same path as a mouse click, in turn with the window's input.
  bool doAction(size_t index) override {
    TCommonCustomForm* form = control_.Form();
    if (role_ != Role::PushButton || index != 0 || !form)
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
  Role role_;
};

class FormNode final : public PlainNode {
 public:
  FormNode(ControlTree& tree, TCommonCustomForm& form) : tree_(tree), form_(form) {}

  Role role() const override { return Role::Frame; }
  std::string name() const override { return form_.Caption(); }
  // What the window says: the text of its labels.
  std::string description() const override {
    std::string text;
    for (Node* node : children()) {
      if (node->role() != Role::Label)
        continue;
      if (!text.empty())
        text += '\n';
      text += node->name();
    }
    return text;
  }
  States states() const override {
    States states;
    states.showing = form_.Visible();
    states.busy = form_.Visible() && animating(form_);
    return states;
  }
  PixelRect bounds() const override { return formOnDesktop(form_); }
  Node* parent() const override { return &tree_.root(); }
  std::vector<Node*> children() const override {
    std::vector<Node*> found;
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

  Role role() const override { return Role::Application; }
  std::string name() const override { return name_; }
  States states() const override { return {}; }
  PixelRect bounds() const override { return {}; }
  Node* parent() const override { return nullptr; }
  std::vector<Node*> children() const override {
    std::vector<Node*> forms;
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

Node& ControlTree::root() {
  return *root_;
}

Node* ControlTree::frameOf(const platform::NativeWindow& window) {
  if (!Application)
    return nullptr;
  for (TCommonCustomForm* form : Application->Forms()) {
    if (form->NativeWindow() == &window)
      return nodeOf(form);
  }
  return nullptr;
}

void ControlTree::setEvents(Events* events) {
  events_ = events;
}

Node* ControlTree::nodeOf(TFmxObject* object) {
  if (!object)
    return nullptr;
  if (const auto found = nodes_.find(object); found != nodes_.end())
    return found->second.get();
  std::unique_ptr<Node> node;
  Role role;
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
  if (Node* node = nodeOf(previous))
    events_->focusChanged(*node, false);
  if (Node* node = nodeOf(focused))
    events_->focusChanged(*node, true);
}

}  // namespace gui::accessibility
