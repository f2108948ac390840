// What screen readers are told about the application, its windows and their
// parts, in terms no platform owns. A platform bridge (AT-SPI, UI
// Automation) asks a node for each property when it is asked itself, so the
// answers follow the controls without copies to keep in step.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/base/geometry.h"

namespace gui::platform {

class NativeWindow;

// Frame: an ordinary window. Dialog: a window that stands over the rest of
// the application until it goes, which readers announce with what it says.
enum class AccessibleRole { Application, Frame, Dialog, Label, Image, PushButton };

inline bool isWindow(AccessibleRole role) {
  return role == AccessibleRole::Frame || role == AccessibleRole::Dialog;
}

struct AccessibleStates {
  bool showing = false;  // on screen now
  bool focusable = false;
  bool focused = false;
  bool active = false;  // a window with the input focus
  bool modal = false;   // a window the rest of the application waits behind
  bool busy = false;    // the window waits for something and says so
};

// The states whose changes a bridge hears of (see AccessibleEvents).
enum class AccessibleState { Showing, Focused, Active, Busy };

class AccessibleNode {
 public:
  virtual ~AccessibleNode() = default;
  virtual AccessibleRole role() const = 0;
  virtual std::string name() const = 0;
  virtual std::string description() const = 0;
  virtual AccessibleStates states() const = 0;
  // On the virtual desktop, in physical pixels; empty for the application.
  virtual PixelRect bounds() const = 0;
  virtual AccessibleNode* parent() const = 0;
  virtual std::vector<AccessibleNode*> children() const = 0;
  // The names of what the node can be made to do ("click"), by index.
  virtual std::vector<std::string> actions() const = 0;
  // Does action `index` once the window's pending input is handed on (never
  // inside the platform's call); false when there is no such action.
  virtual bool doAction(size_t index) = 0;
  // Moves the keyboard focus here, as doAction does its action; false when
  // the node cannot take it.
  virtual bool focus() = 0;
  // The text a reader can go through character by character (a label's),
  // as UTF-32; empty for nodes that show none.
  virtual std::u32string text() const = 0;
  // Where character `index` of text() is drawn, as bounds() are given;
  // empty past the end.
  virtual PixelRect characterBounds(size_t index) const = 0;

  // Where the node is among its parent's children; -1 for the root.
  int indexInParent() const {
    if (!parent())
      return -1;
    const std::vector<AccessibleNode*> siblings = parent()->children();
    for (size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i] == this)
        return int(i);
    }
    return -1;
  }
  // The window the node is in (itself for a window), or null.
  AccessibleNode* window() {
    AccessibleNode* n = this;
    while (n && !isWindow(n->role())) n = n->parent();
    return n;
  }
};

// What a platform bridge hears from the tree as it happens.
class AccessibleEvents {
 public:
  // `node` gained (`on`) or lost `state`. A window's Showing is its
  // opening and closing, its Active its activation.
  virtual void stateChanged(AccessibleNode& node, AccessibleState state, bool on) = 0;
  // `node` goes with its control, right after this call.
  virtual void nodeGone(AccessibleNode& node) = 0;

 protected:
  ~AccessibleEvents() = default;
};

// The tree as a bridge sees it: where it starts, and where to send events.
class AccessibleTree {
 public:
  virtual AccessibleNode& root() = 0;
  // The frame shown in `window`, or null.
  virtual AccessibleNode* frameOf(const NativeWindow& window) = 0;
  // Null: nobody listens any more. A new listener hears at once of the
  // windows already open, and of those active, as if they opened now.
  virtual void setEvents(AccessibleEvents* events) = 0;

 protected:
  ~AccessibleTree() = default;
};

}  // namespace gui::platform
