// The primary display's rectangle and scale factor.
#pragma once

#include <windows.h>

#include "framework/platform/backend.h"

namespace gui::backends::win32 {

// `shcore` may be null; the system DPI stands in for the monitor's then.
platform::ScreenMetrics primaryScreenMetrics(HMODULE shcore);

}  // namespace gui::backends::win32
