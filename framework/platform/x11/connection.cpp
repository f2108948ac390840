#include "framework/platform/x11/connection.h"

#include <X11/extensions/XShm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/errors.h"

namespace gui::platform::x11 {
namespace {

bool trapActive = false;
bool trapped = false;
bool errorReported = false;
// The handlers are the whole process's, and so is the name they sign with.
std::string programName;

// A protocol error is not fatal: the classic case is a window the compositor
// or the window manager destroyed a moment before our request reached it.
// One line tells that something went wrong without flooding the terminal.
int onProtocolError(Display* display, XErrorEvent* error) {
  if (trapActive) {
    trapped = true;
    return 0;
  }
  if (!errorReported) {
    errorReported = true;
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error: %s (request %d.%d)\n", programName.c_str(), text,
                 error->request_code, error->minor_code);
  }
  return 0;
}

// _exit, not exit: the destructors that exit would run talk to the display
// that is gone. Installed before the connection is opened, so a server that
// dies while XOpenDisplay is still talking to it ends the program the same way.
int onConnectionLost(Display*) {
  std::fprintf(stderr, "%s: lost the connection to the X server\n", programName.c_str());
  _exit(1);
}

// Opens the display with the handlers in place, and ignores SIGPIPE, so that
// a write to a server that just died is a lost connection, not a signal.
Display* openDisplay(const std::string& name) {
  programName = name;
  std::signal(SIGPIPE, SIG_IGN);
  XSetErrorHandler(onProtocolError);
  XSetIOErrorHandler(onConnectionLost);
  return XOpenDisplay(nullptr);
}

std::string displayName() {
  const char* name = std::getenv("DISPLAY");
  return name && *name ? name : ":0";
}

}  // namespace

Connection::Connection(const ProgramIdentity& identity)
    : identity_(identity), display_(openDisplay(identity.name)) {
  if (!display_)
    throw PlatformError("cannot open display \"" + displayName() + "\"");
  atoms_ = Atoms::intern(display_, screen());
}

Connection::~Connection() {
  XCloseDisplay(display_);
}

bool Connection::canShareMemory() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(ConnectionNumber(display_), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  return address.ss_family == AF_UNIX && XShmQueryExtension(display_);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);
  trapActive = true;
  trapped = false;
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  trapActive = false;
}

bool ErrorTrap::failed() {
  XSync(display_, False);
  return trapped;
}

}  // namespace gui::platform::x11
