/*
 * Translates a virtual key and adds the modifiers from the thread's key state, which follows the
 * messages taken from the queue, not the keyboard at this instant.
 */
#include "framework/backends/win32/keys.h"

namespace gui::backends::win32 {
namespace {

Key keyOf(WPARAM virtualKey) {
  switch (virtualKey) {
    case VK_TAB:
      return Key::Tab;
    case VK_SPACE:
      return Key::Space;
    case VK_RETURN:
      return Key::Enter;
    case VK_ESCAPE:
      return Key::Escape;
    default:
      return Key::Other;
  }
}

}  // namespace

KeyStroke toKeyPress(WPARAM virtualKey) {
  // The high bit, which makes the value negative, means down; the low bit is the toggle state.
  const auto down = [](int key) { return GetKeyState(key) < 0; };
  return {keyOf(virtualKey), down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU),
          down(VK_LWIN) || down(VK_RWIN)};
}

}  // namespace gui::backends::win32
