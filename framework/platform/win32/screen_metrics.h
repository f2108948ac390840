// The primary display's rectangle and scale factor.
#pragma once

#include <windows.h>

#include "framework/platform/backend.h"

namespace gui::platform::win32 {

// `shcore` may be null; the system DPI stands in for the monitor's then.
ScreenMetrics primaryScreenMetrics(HMODULE shcore);

}  // namespace gui::platform::win32
