// Publishing the accessible tree where screen readers listen on a bus of
// their own (AT-SPI on Linux). Any backend there starts it once its first
// window is on screen, and waits for its own events through it, so that the
// bus is served on the program's one thread.
#pragma once

#include <poll.h>

#include <memory>
#include <span>
#include <string>

#include "framework/platform/accessible_node.h"

namespace gui::platform {

class AccessibilityService {
 public:
  virtual ~AccessibilityService() = default;
  // Waits as poll() does for `fds`, serving the bus meanwhile, and returns
  // what poll() would; an exception the core raised while serving it comes
  // out here.
  virtual int poll(std::span<pollfd> fds, int timeoutMs) = 0;
  // True once the service has stopped for good (accessibility turned out to
  // be off, or the bus did not answer in time), with `why` the line to report
  // or empty; the backend then drops it.
  virtual bool stopped(std::string& why) = 0;
};

// The published tree, or null when accessibility is off. The module that
// speaks to the bus is loaded only when a session bus or `advertisedBus` (the
// address of the accessibility bus the display server names, or "") says it
// could be on. Throws PlatformError when the module cannot be loaded.
std::unique_ptr<AccessibilityService> startAccessibility(AccessibleTree& tree,
                                                         const std::string& advertisedBus);

// Waits for `fds` through `service` when there is one, else as poll() does.
int pollThrough(AccessibilityService* service, std::span<pollfd> fds, int timeoutMs);

}  // namespace gui::platform
