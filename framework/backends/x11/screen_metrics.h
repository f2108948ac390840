// Where the primary display is and how large a logical unit is on it.
#pragma once

#include <string>
#include <string_view>

#include "framework/backends/x11/xlib.h"
#include "framework/platform/backend.h"

namespace gui::backends::x11 {

// The primary display is RandR's primary monitor, else its first monitor,
// else the whole screen; clamped to the screen, since a monitor can be set
// anywhere, off the screen or larger than it.
PixelRect readPrimaryDisplay(Display* display, int screen);

// The scale the Xft.dpi resource asks for; 1 without one. Reads the resource
// database the server gave when the connection opened.
double readResourceScale(Display* display);

// The same, from the database as the root window holds it now (it changes
// when xrdb or a settings daemon sets resources).
double readCurrentResourceScale(Display* display, ::Window root);

// The scale the Xft.dpi resource of `database` asks for; 1 without one.
// Only the lines naming dpi reach Xrm.
double resourceScale(std::string_view database);

// The part of `monitor` on `screen`; the whole screen when none of it is.
PixelRect clampToScreen(const PixelRect& monitor, const PixelRect& screen);

// The lines of a resource database (backslash-continued lines whole) that
// mention "dpi" in any case, the only ones that can set Xft.dpi.
std::string linesNamingDpi(std::string_view database);

// The scale for a resource value such as "120" or "137.5" by the rule every
// backend follows (display_scale.h); 1 when the value is not a number.
double scaleFromDpi(std::string_view value);

}  // namespace gui::backends::x11
