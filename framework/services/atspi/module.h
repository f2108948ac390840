// The AT-SPI module's entry points. ATK, atk-bridge, GLib and D-Bus weigh
// megabytes of memory once loaded, so they live in a module of their own
// (tessaril-atspi.so) that the X11 backend loads only when a session bus or
// an accessibility bus could be there, and uses only when accessibility is
// on: a program nobody reads pays nothing for it.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/platform/accessibility_service.h"

namespace gui::services::atspi {

// The session bus's address, or null when there is none to ask without
// starting one (unset, or "autolaunch:").
inline const char* sessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address || std::strncmp(address, "autolaunch:", 11) == 0)
    return nullptr;
  return address;
}

using SessionEnabledFunction = bool();
using StartFunction = platform::AccessibilityService*(platform::AccessibleTree& tree,
                                                      std::string& error);

}  // namespace gui::services::atspi

extern "C" {
// Whether the session bus says assistive technology is on (see
// accessibility_bus.h); starts nothing.
__attribute__((visibility("default")))
gui::services::atspi::SessionEnabledFunction tessaril_atspi_session_enabled;
// Publishes `tree` on the accessibility bus: a new service (the caller's),
// or null with the reason in `error`.
__attribute__((visibility("default"))) gui::services::atspi::StartFunction tessaril_atspi_start;
}
