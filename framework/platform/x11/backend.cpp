// The X11 backend behind createNativeBackend: one connection, its windows,
// the monotonic clock and the wait for events.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include "framework/base/errors.h"
#include "framework/platform/backend.h"
#include "framework/platform/x11/accessibility.h"
#include "framework/platform/x11/connection.h"
#include "framework/platform/x11/screen_metrics.h"
#include "framework/platform/x11/window.h"

namespace gui::platform {
namespace {

using x11::Connection;
using x11::X11Window;

// poll() takes whole milliseconds; rounding down would wake the loop just
// before its animation tick is due and make it wait a second time.
int toPollTimeout(double seconds) {
  if (seconds < 0)
    return -1;
  return int(std::min(std::ceil(seconds * 1000.0), double(INT_MAX)));
}

class X11Backend final : public Backend {
 public:
  // The resource database is read once: its size is up to the desktop.
  explicit X11Backend(const ProgramIdentity& identity)
      : connection_(std::make_shared<Connection>(identity)),
        scale_(x11::readResourceScale(connection_->display())) {}

  ScreenMetrics screen() override { return {connection_->primaryDisplay(), scale_}; }

  std::unique_ptr<NativeWindow> createWindow(WindowListener& listener) override {
    return std::make_unique<X11Window>(connection_, listener, screen().primary);
  }

  double now() override {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
  }

  void waitEvents(double timeout) override {
    Display* display = connection_->display();
    int pending = XPending(display);  // also sends what is still buffered
    endIfWindowLost();                // an error naming the window may have come alone
    if (pending == 0) {
      if (!waitReadable(ConnectionNumber(display), toPollTimeout(timeout)))
        return;
      // A closed connection reads as readable; XPending then meets the end
      // of the stream and the I/O error handler ends the program.
      pending = XPending(display);
    } else if (accessible_) {
      accessible_->wait(ConnectionNumber(display), 0);  // the bus is served without waiting
    }
    // Only what was there on entry: a steady stream of events must not keep
    // the animation from its tick.
    for (; pending > 0; --pending) {
      XEvent event;
      XNextEvent(display, &event);
      if (!connection_->takeDisplayChange(event))
        X11Window::dispatch(display, event);
      shown_ = shown_ || event.type == MapNotify;
    }
    connection_->notifyDisplayChange();
    endIfWindowLost();
    if (shown_ && tree_ && !accessibilityChecked_)
      startAccessibility();
  }

  void setAccessibleTree(accessibility::Tree* tree) override {
    accessible_.reset();
    tree_ = tree;
  }

  void reportError(const std::string& message) override {
    std::fprintf(stderr, "%s: %s\n", connection_->identity().name.c_str(), message.c_str());
  }

 private:
  // Nothing is left to show or to close; the program ends as on any
  // failure, with the reason.
  void endIfWindowLost() {
    if (connection_->windowLost())
      throw PlatformError("the window was destroyed by another X client");
  }

  bool waitReadable(int fd, int timeoutMs) {
    if (accessible_)
      return accessible_->wait(fd, timeoutMs);
    pollfd socket{fd, POLLIN, 0};
    return poll(&socket, 1, timeoutMs) > 0;
  }

  // Once a window is on screen, so that a reader never delays the first
  // frame, and only if accessibility is on: otherwise nothing of it loads.
  void startAccessibility() {
    accessibilityChecked_ = true;
    try {
      accessible_ = x11::startAccessibility(connection_->display(), *tree_);
    } catch (const PlatformError& error) {
      reportError(error.what());
    }
  }

  std::shared_ptr<Connection> connection_;
  double scale_;
  accessibility::Tree* tree_ = nullptr;
  bool shown_ = false;
  bool accessibilityChecked_ = false;
  std::unique_ptr<atspi::Service> accessible_;  // goes before the connection
};

}  // namespace

std::unique_ptr<Backend> createNativeBackend(const ProgramIdentity& identity) {
  return std::make_unique<X11Backend>(identity);
}

}  // namespace gui::platform
