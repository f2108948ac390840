#include "framework/backends/win32/screen_metrics.h"

#include <shellscalingapi.h>

#include "framework/backends/win32/system_library.h"
#include "framework/base/errors.h"
#include "framework/platform/display_scale.h"

namespace gui::backends::win32 {
namespace {

// LogPixels; any value, since the scale rule judges it.
double systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The effective DPI is what the user chose in the display settings for this
// monitor; before Windows 8.1 there is one DPI for all monitors.
double monitorDpi(HMONITOR monitor, HMODULE shcore) {
  if (auto get = findFunction<decltype(GetDpiForMonitor)>(shcore, "GetDpiForMonitor")) {
    UINT x = 0, y = 0;
    if (SUCCEEDED(get(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0)
      return x;
  }
  return systemDpi();
}

}  // namespace

platform::ScreenMetrics primaryScreenMetrics(HMODULE shcore) {
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info))
    throw PlatformError("cannot read the primary display's size");
  const RECT& r = info.rcMonitor;
  return {{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)},
          platform::scaleForDpi(monitorDpi(monitor, shcore))};
}

}  // namespace gui::backends::win32
