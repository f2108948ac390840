// Bounds on opening the display: Xlib's own connect has none, so an
// authority file that never ends or a server that never answers would hold
// the program forever.
#pragma once

#include <string>

namespace gui::backends::x11 {

// Why the authority file Xlib would read is not to be read (a device, a
// FIFO, far too large); empty when it is fine or there is none.
std::string authorityProblem();

// While it lives, a server that does not finish the handshake ends the
// program after a few seconds, with one line naming the display.
class ConnectWatchdog {
 public:
  ConnectWatchdog(const std::string& programName, const std::string& display);
  ~ConnectWatchdog();
  ConnectWatchdog(const ConnectWatchdog&) = delete;
  ConnectWatchdog& operator=(const ConnectWatchdog&) = delete;
};

}  // namespace gui::backends::x11
