#include "framework/backends/x11/keys.h"

#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {
namespace {

Key keyOf(KeySym symbol) {
  switch (symbol) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return Key::Tab;
    case XK_space:
    case XK_KP_Space:
      return Key::Space;
    case XK_Return:
    case XK_KP_Enter:
      return Key::Enter;
    case XK_Escape:
      return Key::Escape;
    default:
      return Key::Other;
  }
}

}  // namespace

KeyStroke toKeyPress(XKeyEvent event) {
  // Level 0: the unshifted symbol, so Shift+Tab (ISO_Left_Tab in most
  // layouts) and Tab name the same key.
  const KeySym symbol = XkbKeycodeToKeysym(event.display, KeyCode(event.keycode), 0, 0);
  const auto held = [&](unsigned mask) { return (event.state & mask) != 0; };
  return {keyOf(symbol), held(ShiftMask), held(ControlMask), held(Mod1Mask), held(Mod4Mask)};
}

}  // namespace gui::backends::x11
