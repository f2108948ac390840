#include "framework/base/display_list.h"

namespace gui {

void DisplayList::reset(int width, int height, const PixelRect& repainted) {
  windowWidth = width;
  windowHeight = height;
  area = intersect(repainted, {0, 0, width, height});
  ops.clear();
  coverage.clear();
}

}  // namespace gui
