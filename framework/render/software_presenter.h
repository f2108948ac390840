// Carries a repaint out in memory a backend owns: a window's whole buffer
// (a layered window's DIB section, the headless screen), or a buffer of just
// the repainted area that it hands to the display server.
#pragma once

#include "framework/base/bitmap.h"
#include "framework/base/display_list.h"

namespace gui::render {

// Rasterises the list's area into `memory`, whose pixel (0, 0) is the
// window's pixel (originX, originY), exactly as painting straight into the
// window would have. Pixels outside the area, or outside `memory`, are left
// as they are.
void rasterise(const DisplayList& list, Bitmap& memory, int originX = 0, int originY = 0);

}  // namespace gui::render
