// Windows virtual keys in the core's terms.
#pragma once

#include <windows.h>

#include "framework/base/keys.h"

namespace gui::backends::win32 {

// The key of a WM_KEYDOWN, with the modifiers as they are at the time of the
// message.
KeyStroke toKeyPress(WPARAM virtualKey);

}  // namespace gui::backends::win32
