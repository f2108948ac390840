// X key events in the core's terms.
#pragma once

#include <X11/Xlib.h>

#include "framework/base/keys.h"

namespace gui::backends::x11 {

// Reads the key as the current keyboard layout names it, without the
// modifiers (Shift+Tab is Tab with shift set).
KeyStroke toKeyPress(XKeyEvent event);

}  // namespace gui::backends::x11
