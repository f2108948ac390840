#include "framework/accessibility/control_tree.h"

#include <utility>

#include "framework/base/utf8.h"
#include "framework/controls/button.h"
#include "framework/controls/label.h"
#include "framework/core/animation.h"
#include "framework/core/application.h"
#include "framework/core/form.h"
#include "framework/core/rtti.h"

namespace gui::accessibility {
namespace {

using platform::AccessibleEvents;
using platform::AccessibleNode;
using platform::AccessibleRole;
using platform::AccessibleState;
using platform::AccessibleStates;

// The role a reader needs for a control, if any, as its class declares it.
// An image says nothing unless it was given a hint: otherwise it is
// decoration.
bool roleOf(const TControl& control, AccessibleRole& role) {
  switch (rtti::RoleOf(control)) {
    case rtti::ControlRole::PushButton:
      role = AccessibleRole::PushButton;
      return true;
    case rtti::ControlRole::Label:
      role = AccessibleRole::Label;
      return true;
    case rtti::ControlRole::Image:
      role = AccessibleRole::Image;
      return !control.Hint().empty();
    case rtti::ControlRole::None:
      break;
  }
  return false;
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

// The form `object` is part of, or null.
TCommonCustomForm* formOf(TFmxObject* object) {
  for (TFmxObject* o = object; o; o = o->Parent()) {
    if (auto* form = dynamic_cast<TCommonCustomForm*>(o))
      return form;
  }
  return nullptr;
}

// Nodes with no actions, no focus and no text of their own.
class PlainNode : public AccessibleNode {
 public:
  std::string description() const override { return {}; }
  std::vector<std::string> actions() const override { return {}; }
  bool doAction(size_t) override { return false; }
  bool focus() override { return false; }
  std::u32string text() const override { return {}; }
  PixelRect characterBounds(size_t) const override { return {}; }
};

// The exposed controls below `object`, in drawing order, looking through
// the ones that are not exposed; hidden controls hide their children too.
void collectExposed(ControlTree& tree, TFmxObject& object, std::vector<AccessibleNode*>& found) {
  for (TFmxObject* child : object.Children()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control || !control->Visible())
      continue;
    if (AccessibleNode* node = tree.nodeOf(control))
      found.push_back(node);
    else
      collectExposed(tree, *control, found);
  }
}

class ControlNode final : public AccessibleNode {
 public:
  ControlNode(ControlTree& tree, TControl& control, AccessibleRole role)
      : tree_(tree), control_(control), role_(role) {}

  AccessibleRole role() const override { return role_; }
  std::string name() const override {
    if (auto* button = dynamic_cast<const TButton*>(&control_))
      return button->Text();
    if (auto* label = dynamic_cast<const TLabel*>(&control_))
      return label->Text();
    return control_.Hint();
  }
  std::string description() const override { return {}; }
  AccessibleStates states() const override {
    const TCommonCustomForm* form = control_.Form();
    AccessibleStates states;
    states.showing = form && form->Visible() && control_.Visible();
    states.focusable = control_.CanFocus();
    states.focused = control_.IsFocused();
    return states;
  }
  PixelRect bounds() const override {
    const TCommonCustomForm* form = control_.Form();
    if (!form)
      return {};
    return onDesktop(*form, toPixels(control_.AbsoluteRect(), form->Scale()));
  }
  AccessibleNode* parent() const override {
    for (TFmxObject* p = control_.Parent(); p; p = p->Parent()) {
      if (AccessibleNode* node = tree_.nodeOf(p))
        return node;
    }
    return nullptr;
  }
  std::vector<AccessibleNode*> children() const override {
    std::vector<AccessibleNode*> found;
    collectExposed(tree_, control_, found);
    return found;
  }
  std::vector<std::string> actions() const override {
    if (role_ == AccessibleRole::PushButton)
      return {"click"};
    return {};
  }
  // The same path as a mouse click, in turn with the window's input.
  bool doAction(size_t index) override {
    TCommonCustomForm* form = control_.Form();
    if (role_ != AccessibleRole::PushButton || index != 0 || !form)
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
  std::u32string text() const override {
    auto* label = dynamic_cast<const TLabel*>(&control_);
    return label ? decodeUtf8(label->Text()) : std::u32string();
  }
  PixelRect characterBounds(size_t index) const override {
    auto* label = dynamic_cast<const TLabel*>(&control_);
    TCommonCustomForm* form = control_.Form();
    if (!label || !form)
      return {};
    const std::vector<TRectF> rects = label->CharacterRects(form->Fonts(), form->Scale());
    return index < rects.size() ? onDesktop(*form, coveringPixels(rects[index], 1.0)) : PixelRect{};
  }

 private:
  static PixelRect onDesktop(const TCommonCustomForm& form, PixelRect r) {
    const PixelRect window = form.DesktopBounds();
    r.x += window.x;
    r.y += window.y;
    return r;
  }

  ControlTree& tree_;
  TControl& control_;
  AccessibleRole role_;
};

// A form without a border cannot be moved or put aside: it stands over the
// rest of the application until it goes, which to a reader is a dialog.
class FormNode final : public PlainNode {
 public:
  FormNode(ControlTree& tree, TCommonCustomForm& form) : tree_(tree), form_(form) {}

  AccessibleRole role() const override {
    return form_.BorderStyle() == TFmxFormBorderStyle::None ? AccessibleRole::Dialog
                                                            : AccessibleRole::Frame;
  }
  std::string name() const override { return form_.Caption(); }
  // What the window says: the text of its labels.
  std::string description() const override {
    std::string text;
    for (AccessibleNode* node : children()) {
      if (node->role() != AccessibleRole::Label)
        continue;
      if (!text.empty())
        text += '\n';
      text += node->name();
    }
    return text;
  }
  AccessibleStates states() const override {
    AccessibleStates states;
    states.showing = form_.Visible();
    states.active = form_.Active();
    states.modal = role() == AccessibleRole::Dialog;
    states.busy = form_.Visible() && animating(form_);
    return states;
  }
  PixelRect bounds() const override { return form_.DesktopBounds(); }
  AccessibleNode* parent() const override { return &tree_.root(); }
  std::vector<AccessibleNode*> children() const override {
    std::vector<AccessibleNode*> found;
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

  AccessibleRole role() const override { return AccessibleRole::Application; }
  std::string name() const override { return name_; }
  AccessibleStates states() const override { return {}; }
  PixelRect bounds() const override { return {}; }
  AccessibleNode* parent() const override { return nullptr; }
  std::vector<AccessibleNode*> children() const override {
    std::vector<AccessibleNode*> forms;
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
    : root_(std::make_unique<ApplicationNode>(*this, std::move(applicationName))) {
  addObserver(*this);
}

ControlTree::~ControlTree() {
  removeObserver(*this);
}

AccessibleNode& ControlTree::root() {
  return *root_;
}

AccessibleNode* ControlTree::frameOf(const platform::NativeWindow& window) {
  if (!Application)
    return nullptr;
  for (TCommonCustomForm* form : Application->Forms()) {
    if (form->NativeWindow() == &window)
      return nodeOf(form);
  }
  return nullptr;
}

// A listener that comes after a window opened (the bridge starts once the
// first frame is on screen) would otherwise never hear it open.
void ControlTree::setEvents(AccessibleEvents* events) {
  events_ = events;
  if (!events_ || !Application)
    return;
  for (TCommonCustomForm* form : Application->Forms()) {
    Entry& entry = *entryOf(form);
    entry.told = {};
    tellChanges(entry);
  }
}

AccessibleNode* ControlTree::nodeOf(TFmxObject* object) {
  Entry* entry = entryOf(object);
  return entry ? entry->node.get() : nullptr;
}

ControlTree::Entry* ControlTree::entryOf(TFmxObject* object) {
  if (!object)
    return nullptr;
  if (const auto found = nodes_.find(object); found != nodes_.end())
    return &found->second;
  std::unique_ptr<AccessibleNode> node;
  AccessibleRole role;
  if (auto* form = dynamic_cast<TCommonCustomForm*>(object))
    node = std::make_unique<FormNode>(*this, *form);
  else if (auto* control = dynamic_cast<TControl*>(object); control && roleOf(*control, role))
    node = std::make_unique<ControlNode>(*this, *control, role);
  else
    return nullptr;
  const AccessibleStates now = node->states();
  return &nodes_.emplace(object, Entry{std::move(node), now}).first->second;
}

void ControlTree::tellChanges(Entry& entry) {
  const AccessibleStates now = entry.node->states();
  const AccessibleStates was = std::exchange(entry.told, now);
  if (!events_)
    return;
  const auto tell = [&](bool before, bool after, AccessibleState state) {
    if (before != after)
      events_->stateChanged(*entry.node, state, after);
  };
  // A window opens before it activates, and deactivates before it closes.
  const bool closing = was.showing && !now.showing;
  if (!closing)
    tell(was.showing, now.showing, AccessibleState::Showing);
  tell(was.active, now.active, AccessibleState::Active);
  tell(was.busy, now.busy, AccessibleState::Busy);
  tell(was.focused, now.focused, AccessibleState::Focused);
  if (closing)
    tell(was.showing, now.showing, AccessibleState::Showing);
}

// Before the move the one had the focus and the other not, whatever their
// nodes (perhaps made just now) were told.
void ControlTree::focusMoved(TCommonCustomForm&, TControl* previous, TControl* focused) {
  for (const auto& [control, had] : {std::pair{previous, true}, std::pair{focused, false}}) {
    if (Entry* entry = entryOf(control)) {
      entry->told.focused = had;
      tellChanges(*entry);
    }
  }
}

// A window is told of even before anyone asked for its node: readers must
// hear it open. Of other objects, only those with nodes have told anything.
void ControlTree::stateChanged(TFmxObject& object) {
  TFmxObject* reported = dynamic_cast<TAnimation*>(&object) ? formOf(&object) : &object;
  if (const auto found = nodes_.find(reported); found != nodes_.end()) {
    tellChanges(found->second);
  } else if (events_ && dynamic_cast<TCommonCustomForm*>(reported)) {
    Entry& entry = *entryOf(reported);
    entry.told = {};
    tellChanges(entry);
  }
}

void ControlTree::destroying(TFmxObject& object) {
  const auto found = nodes_.find(&object);
  if (found == nodes_.end())
    return;
  if (events_)
    events_->nodeGone(*found->second.node);
  nodes_.erase(found);
}

}  // namespace gui::accessibility
