#include "framework/backends/win32/keys.h"

namespace gui::backends::win32 {

KeyStroke toKeyPress(WPARAM virtualKey) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (virtualKey) {
    case VK_TAB:
      return {Key::Tab, shift};
    case VK_SPACE:
      return {Key::Space, shift};
    case VK_RETURN:
      return {Key::Enter, shift};
    case VK_ESCAPE:
      return {Key::Escape, shift};
    default:
      return {Key::Other, shift};
  }
}

}  // namespace gui::backends::win32
