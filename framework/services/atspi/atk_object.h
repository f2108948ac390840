// The ATK object that stands for one accessible node: an AtkObject with the
// AtkComponent (extents, focus) and AtkAction (the node's actions)
// interfaces, answering every call from the node as it is at that moment.
#pragma once

#include <atk/atk.h>

#include <cstddef>
#include <exception>

#include "framework/platform/accessible_node.h"

namespace gui::services::atspi {

// What the objects need from the bridge that made them.
class ObjectHost {
 public:
  // The object of `node` (made on first use); borrowed, null for null.
  virtual AtkObject* objectOf(platform::AccessibleNode* node) = 0;
  // An exception from the core, to be thrown again outside GLib's frames.
  virtual void hold(std::exception_ptr error) = 0;

 protected:
  ~ObjectHost() = default;
};

// A new object (one reference, the caller's) for `node`.
AtkObject* newAtkObject(platform::AccessibleNode& node, ObjectHost& host);
// The node is going: from now on the object answers as an empty one.
void detachAtkObject(AtkObject* object);

}  // namespace gui::services::atspi
