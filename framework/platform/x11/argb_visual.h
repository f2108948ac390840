// The visual that lets a window's pixels carry alpha, which a compositing
// manager uses to blend the window over whatever lies beneath it.
#pragma once

#include <X11/Xlib.h>

namespace gui::platform::x11 {

// A 32-bit TrueColor visual whose fourth byte Render takes as alpha. Throws
// PlatformError when the server has none.
Visual* findArgbVisual(Display* display, int screen);

}  // namespace gui::platform::x11
