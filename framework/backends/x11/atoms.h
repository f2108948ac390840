// The atoms the backend names, fetched from the server in one round trip.
#pragma once

#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {

struct Atoms {
  Atom wmProtocols = None;
  Atom wmDeleteWindow = None;
  Atom wmTakeFocus = None;
  Atom netWmName = None;
  Atom netWmPid = None;
  Atom netWmIcon = None;
  Atom utf8String = None;
  Atom motifWmHints = None;
  Atom compositorSelection = None;     // _NET_WM_CM_S<screen>
  Atom windowManagerSelection = None;  // WM_S<screen>

  static Atoms intern(Display* display, int screen);
};

}  // namespace gui::backends::x11
