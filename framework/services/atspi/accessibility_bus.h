// Whether the session bus says accessibility is on, and where its bus is:
// the bus launcher (org.a11y.Bus) runs and its org.a11y.Status says
// assistive technology is enabled or a screen reader runs. Starts nothing:
// without a session bus, or with one whose address would autolaunch, the
// answer is no, and asking does not have D-Bus start the launcher. Each call
// waits a bounded time, but connecting to the session bus does not: this
// runs off the event loop (bus_connector.h).
#pragma once

#include <optional>
#include <string>

namespace gui::services::atspi {

// The accessibility bus's address, "" when the launcher gives none; nothing
// when accessibility is off.
std::optional<std::string> enabledBusAddress();

}  // namespace gui::services::atspi
