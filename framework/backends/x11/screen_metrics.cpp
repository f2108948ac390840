#include "framework/backends/x11/screen_metrics.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "framework/backends/x11/xlib.h"
#include "framework/platform/display_scale.h"

namespace gui::backends::x11 {
namespace {

// Xrm's parse grows much faster than the database: a few megabytes of
// unrelated resources would hold the window back for a minute. Only Xft.dpi
// is read, and a line that can set it names it, or at least "dpi".
bool namesDpi(std::string_view line) {
  constexpr std::string_view kWord = "dpi";
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return std::search(line.begin(), line.end(), kWord.begin(), kWord.end(),
                     [&](char a, char b) { return lower(a) == b; }) != line.end();
}

// Where the line that starts `text` ends: at a newline that no backslash
// continues onto the next line.
size_t logicalLineEnd(std::string_view text) {
  size_t end = text.find('\n');
  while (end != std::string_view::npos) {
    size_t backslashes = 0;
    while (backslashes < end && text[end - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0)
      return end;
    end = text.find('\n', end + 1);
  }
  return text.size();
}

// Monitors came with RandR 1.5; an older server only tells the screen size.
bool hasMonitors(Display* display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &eventBase, &errorBase) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

PixelRect primaryMonitor(Display* display, int screen, const PixelRect& whole) {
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

}  // namespace

double readResourceScale(Display* display) {
  const char* resources = XResourceManagerString(display);
  return resources ? resourceScale(resources) : 1.0;
}

// As much of the property as Xlib itself reads when the connection opens.
double readCurrentResourceScale(Display* display, ::Window root) {
  constexpr long kMaxLongs = 100000000;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, root, XA_RESOURCE_MANAGER, 0, kMaxLongs, False,
                                        XA_STRING, &type, &format, &count, &after, &data);
  double scale = 1.0;
  if (status == Success && data && type == XA_STRING && format == 8)
    scale = resourceScale({reinterpret_cast<const char*>(data), count});
  if (data)
    XFree(data);
  return scale;
}

double resourceScale(std::string_view resources) {
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(linesNamingDpi(resources).c_str());
  char* type = nullptr;
  XrmValue value{};
  double scale = 1.0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
    scale = scaleFromDpi(value.addr);
  XrmDestroyDatabase(database);
  return scale;
}

std::string linesNamingDpi(std::string_view database) {
  std::string kept;
  while (!database.empty()) {
    const size_t end = logicalLineEnd(database);
    const std::string_view line = database.substr(0, end);
    if (namesDpi(line)) {
      kept.append(line);
      kept.push_back('\n');
    }
    database.remove_prefix(std::min(end + 1, database.size()));
  }
  return kept;
}

PixelRect clampToScreen(const PixelRect& monitor, const PixelRect& screen) {
  const PixelRect visible = intersect(monitor, screen);
  return visible.empty() ? screen : visible;
}

double scaleFromDpi(std::string_view value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  double dpi = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
  if (error != std::errc{} || end != value.data() + value.size())
    return 1.0;
  return platform::scaleForDpi(dpi);
}

PixelRect readPrimaryDisplay(Display* display, int screen) {
  const PixelRect whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  return clampToScreen(primaryMonitor(display, screen, whole), whole);
}

}  // namespace gui::backends::x11
