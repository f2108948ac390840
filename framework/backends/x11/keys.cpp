#include "framework/backends/x11/keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace gui::backends::x11 {

KeyStroke toKeyPress(XKeyEvent event) {
  const bool shift = (event.state & ShiftMask) != 0;
  // Level 0: the unshifted symbol, so Shift+Tab (ISO_Left_Tab in most
  // layouts) and Tab name the same key.
  const KeySym symbol = XkbKeycodeToKeysym(event.display, KeyCode(event.keycode), 0, 0);
  switch (symbol) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return {Key::Tab, shift};
    case XK_space:
    case XK_KP_Space:
      return {Key::Space, shift};
    case XK_Return:
    case XK_KP_Enter:
      return {Key::Enter, shift};
    case XK_Escape:
      return {Key::Escape, shift};
    default:
      return {Key::Other, shift};
  }
}

}  // namespace gui::backends::x11
