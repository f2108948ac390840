#include "framework/backends/x11/connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/backends/x11/connect_guard.h"
#include "framework/backends/x11/screen_metrics.h"
#include "framework/backends/x11/xlib.h"
#include "framework/base/errors.h"
#include "framework/services/unix/descriptor_limit.h"

namespace gui::backends::x11 {
namespace {

// The handlers are the whole process's, and so is the name they sign with.
std::string programName;

// Finds the Connection of a Display in Xlib's handlers, which are given the
// Display only.
XContext connectionContext() {
  static const XContext context = XUniqueContext();
  return context;
}

Connection* connectionOf(Display* display) {
  XPointer found = nullptr;
  if (XFindContext(display, DefaultRootWindow(display), connectionContext(), &found) != 0)
    return nullptr;
  return reinterpret_cast<Connection*>(found);
}

void reportProtocolError(Display* display, const XErrorEvent& error) {
  char text[160];
  XGetErrorText(display, error.error_code, text, sizeof text);
  std::fprintf(stderr, "%s: X error: %s (request %d.%d)\n", programName.c_str(), text,
               error.request_code, error.minor_code);
}

// A protocol error is not fatal: the classic case is a window the compositor
// or the window manager destroyed a moment before our request reached it.
int onProtocolError(Display* display, XErrorEvent* error) {
  if (Connection* connection = connectionOf(display))
    connection->takeProtocolError(*error);
  else
    reportProtocolError(display, *error);  // while the display is being opened
  return 0;
}

// _exit, not exit: the destructors that exit would run talk to the display
// that is gone. Installed before the connection is opened, so a server that
// dies while XOpenDisplay is still talking to it ends the program the same way.
// Xlib and XCB also give up the connection when they cannot allocate what a
// reply needs (a resource database of many megabytes, say); that is said as
// what it is.
int onConnectionLost(Display* display) {
  const bool outOfMemory = errno == ENOMEM;
  switch (xcb_connection_has_error(XGetXCBConnection(display))) {
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      std::fprintf(stderr, "%s: not enough memory\n", programName.c_str());
      break;
    case XCB_CONN_CLOSED_FDPASSING_FAILED:
      std::fprintf(stderr, "%s: cannot pass a file descriptor to the X server\n",
                   programName.c_str());
      break;
    default:
      std::fprintf(stderr, "%s: %s\n", programName.c_str(),
                   outOfMemory ? "not enough memory" : "lost the connection to the X server");
  }
  _exit(1);
}

std::string displayName() {
  const char* name = std::getenv("DISPLAY");
  return name && *name ? name : ":0";
}

// Shared memory passed as a descriptor came with MIT-SHM 1.2.
bool offersMemoryByDescriptor(Display* display) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  // Null once the connection has failed: the server may be gone already.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (!extension || !extension->present)
    return false;
  std::unique_ptr<xcb_shm_query_version_reply_t, decltype(&std::free)> version(
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr),
      std::free);
  return version && (version->major_version > 1 ||
                     (version->major_version == 1 && version->minor_version >= 2));
}

// Opens the display with the handlers in place, and ignores SIGPIPE, so that
// a write to a server that just died is a lost connection, not a signal.
Display* openDisplay() {
  const std::string problem = authorityProblem();
  if (!problem.empty())
    throw PlatformError("cannot open display \"" + displayName() + "\": " + problem);
  std::signal(SIGPIPE, SIG_IGN);
  XSetErrorHandler(onProtocolError);
  XSetIOErrorHandler(onConnectionLost);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const std::string shortage = services::unix::descriptorShortage();
    throw PlatformError("cannot open display \"" + displayName() + "\"" +
                        (shortage.empty() ? "" : ": " + shortage));
  }
  return display;
}

}  // namespace

Connection::Connection(const platform::ProgramIdentity& identity) : identity_(identity) {
  programName = identity.name;
  ConnectWatchdog watchdog(identity.name, displayName());
  display_ = openDisplay();
  XSaveContext(display_, root(), connectionContext(), reinterpret_cast<XPointer>(this));
  atoms_ = Atoms::intern(display_, screen());
  watchDisplays();
  primary_ = readPrimaryDisplay(display_, screen());
  // From the database the server sent as the connection opened: no second
  // transfer of what may be megabytes.
  scale_ = readResourceScale(display_);
}

// Xft.dpi lives in the root window's RESOURCE_MANAGER property.
void Connection::watchDisplays() {
  XSelectInput(display_, root(), PropertyChangeMask);
  int errorBase = 0;
  if (!XRRQueryExtension(display_, &randrEventBase_, &errorBase)) {
    randrEventBase_ = -1;
    return;
  }
  // A new screen size, and CRTCs and outputs changing; a monitor set by hand
  // (xrandr --setmonitor) sends nothing, so it is seen only at start.
  XRRSelectInput(display_, root(),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
}

void Connection::addDisplayListener(DisplayListener* listener) {
  displayListeners_.push_back(listener);
}

void Connection::removeDisplayListener(DisplayListener* listener) {
  std::erase(displayListeners_, listener);
}

bool Connection::takeDisplayChange(XEvent& event) {
  if (event.type == PropertyNotify && event.xproperty.window == root()) {
    resourcesChanged_ = resourcesChanged_ || event.xproperty.atom == XA_RESOURCE_MANAGER;
    return true;
  }
  if (randrEventBase_ < 0 || event.type < randrEventBase_ ||
      event.type >= randrEventBase_ + RRNumberEvents)
    return false;
  XRRUpdateConfiguration(&event);  // Xlib's idea of the screen size
  displayChanged_ = true;
  return true;
}

// The display first, so that a window is placed on the new display before
// it is laid out at the new scale.
void Connection::notifyDisplayChange() {
  if (displayChanged_) {
    displayChanged_ = false;
    primary_ = readPrimaryDisplay(display_, screen());
    for (DisplayListener* listener : std::vector(displayListeners_))
      listener->onDisplayChange(primary_);
  }
  if (resourcesChanged_) {
    resourcesChanged_ = false;
    const double scale = readCurrentResourceScale(display_, root());
    if (scale == scale_)
      return;
    scale_ = scale;
    for (DisplayListener* listener : std::vector(displayListeners_))
      listener->onScaleChange(scale_);
  }
}

// The entry that finds this connection stays until XCloseDisplay frees it
// with the display: the errors of the last requests arrive while it closes.
Connection::~Connection() {
  XCloseDisplay(display_);
}

void Connection::takeProtocolError(const XErrorEvent& error) {
  if (trapActive_) {
    trapped_ = true;
    return;
  }
  // Errors naming a window of ours come after something else destroyed it;
  // the loss is reported once, by the event loop, instead of as protocol
  // errors. Once a window is gone, what failed with it (a pixmap made for
  // it, a picture on that pixmap) is part of the same loss.
  const bool namesWindow = error.error_code == BadWindow || error.error_code == BadDrawable;
  if (namesWindow && watched_.contains(error.resourceid)) {
    lost_.insert(error.resourceid);
    return;
  }
  if (anyWindowLost())
    return;
  // One line tells that something went wrong without flooding the terminal.
  if (!errorReported_) {
    errorReported_ = true;
    reportProtocolError(display_, error);
  }
}

void Connection::watchWindow(::Window window) {
  watched_.insert(window);
}

void Connection::unwatchWindow(::Window window) {
  if (!lost_.contains(window))
    watched_.erase(window);
}

void Connection::loseWindow(::Window window) {
  lost_.insert(window);
}

bool Connection::windowLost(::Window window) const {
  return lost_.contains(window);
}

bool Connection::canShareMemory() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(ConnectionNumber(display_), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  return address.ss_family == AF_UNIX && offersMemoryByDescriptor(display_);
}

ErrorTrap::ErrorTrap(Connection& connection) : connection_(connection) {
  XSync(connection_.display(), False);
  connection_.trapActive_ = true;
  connection_.trapped_ = false;
}

ErrorTrap::~ErrorTrap() {
  XSync(connection_.display(), False);
  connection_.trapActive_ = false;
}

bool ErrorTrap::failed() {
  XSync(connection_.display(), False);
  return connection_.trapped_;
}

}  // namespace gui::backends::x11
