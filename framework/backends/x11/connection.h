// The program's one connection to the X server, with the error handlers that
// decide what an X failure does to the process.
#pragma once

#include <set>
#include <vector>

#include "framework/backends/x11/atoms.h"
#include "framework/backends/x11/xlib.h"
#include "framework/base/geometry.h"
#include "framework/platform/identity.h"

namespace gui::backends::x11 {

// Told when the screen or its monitors changed, and when the scale the
// resources ask for did.
class DisplayListener {
 public:
  virtual void onDisplayChange(const PixelRect& primary) = 0;
  virtual void onScaleChange(double scale) = 0;

 protected:
  ~DisplayListener() = default;
};

class Connection {
 public:
  // Opens $DISPLAY for the program `identity` names, which signs the error
  // handlers' messages. Throws PlatformError when there is no server to
  // reach; ends the program with exit code 1 when the server does not answer.
  explicit Connection(const platform::ProgramIdentity& identity);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return DefaultScreen(display_); }
  ::Window root() const { return RootWindow(display_, screen()); }
  const Atoms& atoms() const { return atoms_; }
  const platform::ProgramIdentity& identity() const { return identity_; }
  // True when the server runs on this machine (a Unix socket) and takes
  // shared memory as a descriptor (MIT-SHM 1.2), so that it can read images
  // from memory we share with it.
  bool canShareMemory() const;

  // A window of ours whose destruction by another client (or the errors
  // that follow it) marks it lost instead of being reported; unwatched as
  // it is destroyed, unless it is lost.
  void watchWindow(::Window window);
  void unwatchWindow(::Window window);
  void loseWindow(::Window window);
  bool windowLost(::Window window) const;
  bool anyWindowLost() const { return !lost_.empty(); }

  void addDisplayListener(DisplayListener* listener);
  void removeDisplayListener(DisplayListener* listener);
  // Takes RandR's notifications and the root window's property changes:
  // false for any other event. The listeners hear of a change through
  // notifyDisplayChange, once the events that came together have all been
  // read.
  bool takeDisplayChange(XEvent& event);
  void notifyDisplayChange();
  // The primary display, clamped to the screen, and the scale Xft.dpi asks
  // for: read at start and again on each change, not on every question
  // (each read is server round trips).
  const PixelRect& primaryDisplay() const { return primary_; }
  double scale() const { return scale_; }

  // What a protocol error on this connection does, for Xlib's handler:
  // caught by a trap, taken as part of a lost window, or reported (the
  // first only).
  void takeProtocolError(const XErrorEvent& error);

 private:
  friend class ErrorTrap;
  void watchDisplays();

  platform::ProgramIdentity identity_;
  Display* display_ = nullptr;
  Atoms atoms_;
  int randrEventBase_ = -1;  // -1 without RandR
  bool displayChanged_ = false;
  bool resourcesChanged_ = false;
  PixelRect primary_;
  double scale_ = 1.0;
  std::vector<DisplayListener*> displayListeners_;
  std::set<::Window> watched_;
  std::set<::Window> lost_;
  bool trapActive_ = false;
  bool trapped_ = false;
  bool errorReported_ = false;
};

// Catches the protocol errors of the requests made while it lives, instead of
// reporting them, so that the caller can try something and fall back.
class ErrorTrap {
 public:
  explicit ErrorTrap(Connection& connection);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server to handle every request so far; true if one failed.
  bool failed();

 private:
  Connection& connection_;
};

}  // namespace gui::backends::x11
