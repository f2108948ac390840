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

enum class AccessibleRole { Application, Frame, Label, Image, PushButton };

struct AccessibleStates {
  bool showing = false;  // on screen now
  bool focusable = false;
  bool focused = false;
  bool busy = false;  // the window waits for something and says so
};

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
};

// What a platform bridge hears from the tree as it happens.
class AccessibleEvents {
 public:
  virtual void focusChanged(AccessibleNode& node, bool focused) = 0;

 protected:
  ~AccessibleEvents() = default;
};

// The tree as a bridge sees it: where it starts, and where to send events.
class AccessibleTree {
 public:
  virtual AccessibleNode& root() = 0;
  // The frame shown in `window`, or null.
  virtual AccessibleNode* frameOf(const NativeWindow& window) = 0;
  // Null: nobody listens any more.
  virtual void setEvents(AccessibleEvents* events) = 0;

 protected:
  ~AccessibleTree() = default;
};

}  // namespace gui::platform
