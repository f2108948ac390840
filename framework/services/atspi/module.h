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

using StartFunction = platform::AccessibilityService*(platform::AccessibleTree& tree,
                                                      bool advertised, std::string& error);

}  // namespace gui::services::atspi

extern "C" {
// Publishes `tree` on the accessibility bus once it answers: a new service
// (the caller's), or null with the reason in `error`. `advertised`: the
// display server names the bus, its address is in AT_SPI_BUS_ADDRESS; else
// the session bus says whether accessibility is on (accessibility_bus.h).
__attribute__((visibility("default"))) gui::services::atspi::StartFunction tessaril_atspi_start;
}
