// Windows virtual keys in the core's terms.
#pragma once

#include <windows.h>

#include "framework/base/keys.h"

namespace gui::backends::win32 {

// The key of a WM_KEYDOWN, with Shift as it is at the time of the message.
KeyStroke toKeyPress(WPARAM virtualKey);

}  // namespace gui::backends::win32
