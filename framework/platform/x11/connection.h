// The program's one connection to the X server, with the error handlers that
// decide what an X failure does to the process.
#pragma once

#include <X11/Xlib.h>

#include "framework/platform/identity.h"
#include "framework/platform/x11/atoms.h"

namespace gui::platform::x11 {

class Connection {
 public:
  // Opens $DISPLAY for the program `identity` names, which signs the error
  // handlers' messages. Throws PlatformError when there is no server to reach.
  explicit Connection(const ProgramIdentity& identity);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return DefaultScreen(display_); }
  ::Window root() const { return RootWindow(display_, screen()); }
  const Atoms& atoms() const { return atoms_; }
  const ProgramIdentity& identity() const { return identity_; }
  // True when the server offers MIT-SHM and runs on this machine (a Unix
  // socket), so that it can read images from memory we share with it.
  bool canShareMemory() const;

 private:
  ProgramIdentity identity_;
  Display* display_;
  Atoms atoms_;
};

// Catches the protocol errors of the requests made while it lives, instead of
// reporting them, so that the caller can try something and fall back.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server to handle every request so far; true if one failed.
  bool failed();

 private:
  Display* display_;
};

}  // namespace gui::platform::x11
