// Makes the process per-monitor DPI aware, so that window bounds and screen
// metrics are physical pixels and Windows never stretches the overlay. (Wine
// gives every process physical pixels, aware or not.)
#pragma once

#include <windows.h>

namespace gui::backends::win32 {

// Tries the newest way first and falls back on systems that lack it. The
// manifest usually has set the awareness already; then every call fails
// harmlessly. `shcore` may be null.
void enableDpiAwareness(HMODULE shcore);

}  // namespace gui::backends::win32
