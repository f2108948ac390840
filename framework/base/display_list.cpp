#include "framework/base/display_list.h"

namespace gui::render {

void DisplayList::reset(int width, int height, const PixelRect& repainted) {
  windowWidth = width;
  windowHeight = height;
  area = repainted;
  ops.clear();
  coverage.clear();
}

}  // namespace gui::render
