/*
 * Pairs each atom name with the member it fills, so one request resolves the table and the replies
 * are stored by index.
 */
#include "framework/backends/x11/atoms.h"

#include <array>
#include <string>
#include <utility>

namespace gui::backends::x11 {

Atoms Atoms::intern(Display* display, int screen) {
  // Screen 0 gives "_NET_WM_CM_S0" and "WM_S0"; both strings must outlive the XInternAtoms call,
  // as the table keeps only their c_str() pointers.
  const std::string compositor = "_NET_WM_CM_S" + std::to_string(screen);
  const std::string windowManager = "WM_S" + std::to_string(screen);
  const std::array<std::pair<const char*, Atom Atoms::*>, 10> table{{
      {"WM_PROTOCOLS", &Atoms::wmProtocols},
      {"WM_DELETE_WINDOW", &Atoms::wmDeleteWindow},
      {"WM_TAKE_FOCUS", &Atoms::wmTakeFocus},
      {"_NET_WM_NAME", &Atoms::netWmName},
      {"_NET_WM_PID", &Atoms::netWmPid},
      {"_NET_WM_ICON", &Atoms::netWmIcon},
      {"UTF8_STRING", &Atoms::utf8String},
      {"_MOTIF_WM_HINTS", &Atoms::motifWmHints},
      {compositor.c_str(), &Atoms::compositorSelection},
      {windowManager.c_str(), &Atoms::windowManagerSelection},
  }};
  std::array<char*, table.size()> names{};
  for (size_t i = 0; i < table.size(); ++i) names[i] = const_cast<char*>(table[i].first);
  std::array<Atom, table.size()> values{};
  // False creates names the server lacks, so a selection's atom is valid even before any client
  // owns it.
  XInternAtoms(display, names.data(), int(names.size()), False, values.data());
  Atoms atoms;
  for (size_t i = 0; i < table.size(); ++i) atoms.*table[i].second = values[i];
  return atoms;
}

}  // namespace gui::backends::x11
