// Whether accessibility is on for this session: the accessibility bus is
// advertised on the root window (AT_SPI_BUS), or the session bus has the
// bus launcher (org.a11y.Bus) saying through org.a11y.Status that assistive
// technology is enabled or a screen reader runs. Starts nothing: without a
// session bus, or with one whose address would autolaunch, the answer is no.
#pragma once

#include <X11/Xlib.h>

namespace gui::platform::atspi {

bool accessibilityEnabled(Display* display);

}  // namespace gui::platform::atspi
