// Whether the session bus says accessibility is on: the bus launcher
// (org.a11y.Bus) runs and its org.a11y.Status says assistive technology is
// enabled or a screen reader runs. Starts nothing: without a session bus, or
// with one whose address would autolaunch, the answer is no, and asking does
// not have D-Bus start the launcher.
#pragma once

namespace gui::services::atspi {

bool sessionBusSaysEnabled();

}  // namespace gui::services::atspi
