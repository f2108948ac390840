#include "framework/base/display_list.h"

namespace gui {

void DisplayList::reset(int width, int height, const PixelRect& repainted) {
  static uint64_t recordings = 0;  // lists are recorded on the user-interface thread only
  recording = ++recordings;
  windowWidth = width;
  windowHeight = height;
  area = intersect(repainted, {0, 0, width, height});
  ops.clear();
  coverage.clear();
}

}  // namespace gui
