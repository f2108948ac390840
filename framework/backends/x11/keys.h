// X key events in the core's terms.
#pragma once

#include "framework/backends/x11/xlib.h"
#include "framework/base/keys.h"

namespace gui::backends::x11 {

// Reads the key as the current keyboard layout names it, the modifiers apart
// (Shift+Tab is Tab with shift set); Alt and Super are Mod1 and Mod4, as
// every standard keymap has them.
KeyStroke toKeyPress(XKeyEvent event);

}  // namespace gui::backends::x11
