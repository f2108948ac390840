// Where a window goes when the primary display changes under it.
#pragma once

#include <algorithm>

#include "framework/core/geometry.h"

namespace gui::platform {

// `bounds` is relative to the primary display's top-left corner, as windows
// are placed. The window keeps its offset from that corner and the distance
// of its right and bottom edges from the display's: a window placed over the
// whole display but for a margin covers the new display the same way. At
// least one pixel each way, as windows are.
inline PixelRect followDisplay(const PixelRect& bounds, const PixelRect& before,
                               const PixelRect& after) {
  return {bounds.x, bounds.y, std::max(bounds.width + after.width - before.width, 1),
          std::max(bounds.height + after.height - before.height, 1)};
}

}  // namespace gui::platform
