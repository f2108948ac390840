// Publishing the accessible tree where screen readers listen on a bus of
// their own (AT-SPI on Linux). Any backend there starts it once its first
// window is on screen, and waits for its own events through it, so that the
// bus is served on the program's one thread.
#pragma once

#include <poll.h>

#include <functional>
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

// What a Linux backend keeps of accessibility: the tree the core handed it
// and, once started, the service publishing it. Whatever goes wrong is said
// through `report` and leaves the program running without it.
class AccessibilityLink {
 public:
  explicit AccessibilityLink(std::function<void(const std::string&)> report)
      : report_(std::move(report)) {}

  // Null withdraws the tree, and the service with it, before the tree goes.
  void setTree(AccessibleTree* tree);
  // True while there is a tree and no start was tried: the backend starts
  // once its first window is on screen, so that a reader never delays the
  // first frame.
  bool waiting() const { return tree_ && !tried_; }
  void start(const std::string& advertisedBus);
  bool serving() const { return service_ != nullptr; }
  // Waits as poll() does for `fd` to be readable, serving the bus meanwhile;
  // a service that stopped is dropped, with its reason said. Without a
  // service, a plain poll() here in the caller: an animation tick's wait
  // runs nothing more.
  bool waitReadable(int fd, int timeoutMs) {
    if (service_)
      return waitServing(fd, timeoutMs);
    pollfd socket{fd, POLLIN, 0};
    return ::poll(&socket, 1, timeoutMs) > 0;
  }

 private:
  bool waitServing(int fd, int timeoutMs);

  std::function<void(const std::string&)> report_;
  AccessibleTree* tree_ = nullptr;
  bool tried_ = false;
  std::unique_ptr<AccessibilityService> service_;
};

}  // namespace gui::platform
