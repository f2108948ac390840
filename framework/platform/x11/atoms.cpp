#include "framework/platform/x11/atoms.h"

#include <array>
#include <string>

namespace gui::platform::x11 {

Atoms Atoms::intern(Display* display, int screen) {
  const std::string compositor = "_NET_WM_CM_S" + std::to_string(screen);
  std::array names{"WM_PROTOCOLS",        "WM_DELETE_WINDOW", "_NET_WM_NAME",
                   "_NET_WM_PID",         "UTF8_STRING",      "_MOTIF_WM_HINTS",
                   compositor.c_str()};
  std::array<Atom, names.size()> atoms{};
  XInternAtoms(display, const_cast<char**>(names.data()), names.size(), False, atoms.data());
  return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]};
}

}  // namespace gui::platform::x11
