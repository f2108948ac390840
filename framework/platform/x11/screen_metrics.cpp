#include "framework/platform/x11/screen_metrics.h"

#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <charconv>

namespace gui::platform::x11 {
namespace {

// Monitors came with RandR 1.5; an older server only tells the screen size.
bool hasMonitors(Display* display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &eventBase, &errorBase) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

PixelRect primaryMonitor(Display* display, int screen) {
  const PixelRect whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  if (!hasMonitors(display))
    return whole;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
  if (!monitors)
    return whole;
  const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
  for (int i = 0; i < count; ++i) {
    if (monitors[i].primary) {
      chosen = &monitors[i];
      break;
    }
  }
  const PixelRect primary =
      chosen ? PixelRect{chosen->x, chosen->y, chosen->width, chosen->height} : whole;
  XRRFreeMonitors(monitors);
  return primary;
}

double resourceScale(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (!resources)
    return 1.0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  double scale = 1.0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
    scale = scaleFromDpi(value.addr);
  XrmDestroyDatabase(database);
  return scale;
}

}  // namespace

double scaleFromDpi(std::string_view value) {
  // Beyond these a typo, not a display: 9600 dpi would ask for a window
  // contents a hundred times the screen's size.
  constexpr double kMinDpi = 24, kMaxDpi = 960;
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  double dpi = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
  if (error != std::errc{} || end != value.data() + value.size())
    return 1.0;
  if (!(dpi >= kMinDpi && dpi <= kMaxDpi))
    return 1.0;
  return dpi / 96.0;
}

ScreenMetrics readScreenMetrics(Display* display, int screen) {
  return {primaryMonitor(display, screen), resourceScale(display)};
}

}  // namespace gui::platform::x11
