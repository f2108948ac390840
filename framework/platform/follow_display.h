// Where a window goes when the primary display changes under it.
#pragma once

#include <algorithm>

#include "framework/base/geometry.h"

namespace gui::platform {

// `bounds`, as the core last placed the window, is relative to the primary
// display's top-left corner. The window keeps its offset from that corner
// and the distance of its right and bottom edges from the display's: a
// window placed over the whole display but for a margin covers the new
// display the same way, whatever size it was given from outside since. The
// result may be empty or negative where the margin is larger than the new
// display, as the core's own placement may be; the window clamps it.
inline PixelRect followDisplay(const PixelRect& bounds, const PixelRect& before,
                               const PixelRect& after) {
  return {bounds.x, bounds.y, bounds.width + after.width - before.width,
          bounds.height + after.height - before.height};
}

// At least one pixel each way, as every native window is.
inline PixelRect atLeastOnePixel(const PixelRect& bounds) {
  return {bounds.x, bounds.y, std::max(bounds.width, 1), std::max(bounds.height, 1)};
}

}  // namespace gui::platform
