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
#include "framework/backends/x11/libraries.h"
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

  // An animation tick runs this, waitEvents and the presenter's present:
  // they are marked hot, which places them together with the core's hot
  // functions (.text.hot), so that a tick touches a few pages of code, not
  // one for each file it runs through. What only events need is kept cold,
  // out of the way.
  [[gnu::hot]] double now() override {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
  }

  [[gnu::hot]] void waitEvents(double timeout) override {
    Display* display = connection_->display();
    int pending = XPending(display);  // also sends what is still buffered
    endIfWindowLost();                // an error naming the window may have come alone
    if (pending == 0) {
      if (!waitReadable(ConnectionNumber(display), toPollTimeout(timeout)))
        return;
      // A closed connection reads as readable; XPending then meets the end
      // of the stream and the I/O error handler ends the program.
      pending = XPending(display);
    } else if (accessibility_.serving()) {
      waitReadable(ConnectionNumber(display), 0);  // the bus is served without waiting
    }
    takeEvents(display, pending);
  }

  void setAccessibleTree(platform::AccessibleTree* tree) override { accessibility_.setTree(tree); }

  void reportError(const std::string& message) override {
    std::fprintf(stderr, "%s: %s\n", connection_->identity().name.c_str(), message.c_str());
  }

 private:
  // Only what was there on entry: a steady stream of events must not keep
  // the animation from its tick.
  [[gnu::cold]] void takeEvents(Display* display, int pending) {
    for (; pending > 0; --pending) {
      XEvent event;
      XNextEvent(display, &event);
      if (!connection_->takeDisplayChange(event))
        X11Window::dispatch(display, event);
      shown_ = shown_ || event.type == MapNotify;
    }
    connection_->notifyDisplayChange();
    endIfWindowLost();
    if (shown_ && accessibility_.waiting())
      accessibility_.start(rootBusAddress(display));
  }

  // Nothing is left to show or to close; the program ends as on any
  // failure, with the reason.
  void endIfWindowLost() {
    if (connection_->anyWindowLost())
      throw PlatformError("the window was destroyed by another X client");
  }

  bool waitReadable(int fd, int timeoutMs) { return accessibility_.waitReadable(fd, timeoutMs); }

  std::shared_ptr<Connection> connection_;
  bool shown_ = false;
  // Goes before the connection.
  platform::AccessibilityLink accessibility_{
      [this](const std::string& line) { reportError(line); }};
};

}  // namespace

std::string unavailable() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? loadLibraries() : "DISPLAY is not set";
}

std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity) {
  if (const std::string failure = loadLibraries(); !failure.empty())
    throw PlatformError(failure);
  return std::make_unique<X11Backend>(identity);
}

}  // namespace gui::backends::x11
