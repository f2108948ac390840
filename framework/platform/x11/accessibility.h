// Starting accessibility for the X11 backend: the AT-SPI module is loaded
// only when an accessibility bus is advertised on the root window or a
// session bus could say accessibility is on, and the tree is published only
// when it is. Once loaded the module stays for the life of the process
// (GLib's type system cannot be unloaded).
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "framework/platform/accessible_node.h"
#include "framework/platform/atspi/module.h"

namespace gui::platform::x11 {

// The published tree, or null when accessibility is off. Throws
// PlatformError when it is on but the module cannot be loaded or cannot
// reach the bus.
std::unique_ptr<atspi::Service> startAccessibility(Display* display, accessibility::Tree& tree);

}  // namespace gui::platform::x11
