// The X11 backend: one connection, its windows, the monotonic clock and the
// wait for events.
#include "framework/backends/x11/backend.h"

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/backends/x11/connection.h"
#include "framework/backends/x11/window.h"
#include "framework/base/errors.h"
#include "framework/platform/accessibility_service.h"
#include "framework/services/unix/poll_timeout.h"

namespace gui::backends::x11 {
namespace {

using services::unix::toPollTimeout;

// The accessibility bus's address the root window names, or "".
std::string rootBusAddress(Display* display) {
  // Only if the atom exists: interning it would create it on the server.
  const Atom property = XInternAtom(display, "AT_SPI_BUS", True);
  if (property == None)
    return {};
  constexpr long kLongestAddress = 1024;  // in 32-bit units, as Xlib counts
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, DefaultRootWindow(display), property, 0, kLongestAddress, False,
                         AnyPropertyType, &type, &format, &count, &after, &data);
  std::string address;
  if (status == Success && data && format == 8)
    address.assign(reinterpret_cast<const char*>(data), count);
  if (data)
    XFree(data);
  return address;
}

class X11Backend final : public platform::Backend {
 public:
  explicit X11Backend(const platform::ProgramIdentity& identity)
      : connection_(std::make_shared<Connection>(identity)) {}

  platform::ScreenMetrics screen() override {
    return {connection_->primaryDisplay(), connection_->scale()};
  }

  std::unique_ptr<platform::NativeWindow> createWindow(
      platform::WindowListener& listener) override {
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
      waitReadable(ConnectionNumber(display), 0);  // the bus is served without waiting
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

  void setAccessibleTree(platform::AccessibleTree* tree) override {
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
    if (connection_->anyWindowLost())
      throw PlatformError("the window was destroyed by another X client");
  }

  bool waitReadable(int fd, int timeoutMs) {
    pollfd socket{fd, POLLIN, 0};
    const bool readable = platform::pollThrough(accessible_.get(), {&socket, 1}, timeoutMs) > 0;
    std::string why;
    if (accessible_ && accessible_->stopped(why)) {
      if (!why.empty())
        reportError(why);
      accessible_.reset();
    }
    return readable;
  }

  // Once a window is on screen, so that a reader never delays the first
  // frame, and only if accessibility is on: otherwise nothing of it loads.
  void startAccessibility() {
    accessibilityChecked_ = true;
    try {
      accessible_ = platform::startAccessibility(*tree_, rootBusAddress(connection_->display()));
    } catch (const PlatformError& error) {
      reportError(error.what());
    }
  }

  std::shared_ptr<Connection> connection_;
  platform::AccessibleTree* tree_ = nullptr;
  bool shown_ = false;
  bool accessibilityChecked_ = false;
  std::unique_ptr<platform::AccessibilityService> accessible_;  // goes before the connection
};

}  // namespace

std::string unavailable() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? std::string() : "DISPLAY is not set";
}

std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity) {
  return std::make_unique<X11Backend>(identity);
}

}  // namespace gui::backends::x11
