// Whether an X server answers where DISPLAY points, without Xlib: only the
// X11 backend loads that. A server on another host is taken to answer (only
// connecting can tell), so the X11 backend gets to try it.
#pragma once

namespace gui::backends::wayland {

bool xServerReachable();

}  // namespace gui::backends::wayland
