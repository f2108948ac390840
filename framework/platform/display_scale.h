// How large a logical unit is on a display, from the dots per inch its
// settings give (Xft.dpi on X11, the effective DPI or LogPixels on Windows).
// One rule for every backend, so that a setting one platform ignores cannot
// stop the program on another.
#pragma once

namespace gui::platform {

constexpr double kStandardDpi = 96;

// Outside these a typo or a broken setting, not a display: 9600 dpi would ask
// for window contents a hundred times the screen's size, 1 dpi for text an
// eighth of a pixel high. Such a setting, or none, gives the standard scale.
constexpr double kMinDpi = 24, kMaxDpi = 960;

constexpr double scaleForDpi(double dpi) {
  return dpi >= kMinDpi && dpi <= kMaxDpi ? dpi / kStandardDpi : 1.0;
}

}  // namespace gui::platform
