// The visual a window is made with. A 32-bit visual whose fourth byte Render
// takes as alpha lets a compositing manager blend the window over whatever
// lies beneath it; a server without one still gets the window, opaque.
#pragma once

#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {

struct WindowVisual {
  Visual* visual;
  int depth;
  bool alpha;  // false: the screen's default visual, shown opaque
};

// The ARGB visual when the server has one, else the default visual.
WindowVisual chooseVisual(Display* display, int screen);

}  // namespace gui::backends::x11
