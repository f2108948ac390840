// Where the primary display is and how large a logical unit is on it.
#pragma once

#include <X11/Xlib.h>

#include <string_view>

#include "framework/platform/backend.h"

namespace gui::platform::x11 {

// The primary display is RandR's primary monitor, else its first monitor,
// else the whole screen; the scale comes from the Xft.dpi resource.
ScreenMetrics readScreenMetrics(Display* display, int screen);

// Xft.dpi / 96 for a resource value such as "120" or "137.5"; 1 when the
// value is not a number or is outside what a real display could have.
double scaleFromDpi(std::string_view value);

}  // namespace gui::platform::x11
