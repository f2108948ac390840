// The software presenter writing into memory a backend owns, placed anywhere
// over the window: the memory exactly the repainted area (the X11 image
// presenter's tile), the whole window (a layered window's DIB section), or a
// buffer that cuts through the area. Inside the area the pixels are those of
// the whole window rasterised; everywhere else the memory is untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/base/display_list.h"
#include "framework/render/recorder.h"
#include "framework/render/software_presenter.h"

namespace gui::render {
namespace {

constexpr int kWidth = 40, kHeight = 30;
constexpr PixelRect kArea{5, 3, 22, 11};
constexpr uint32_t kUntouched = 0x12345678;

// A translucent gradient, so that a picture placed one pixel off shows.
FrozenBitmap gradient() {
  Bitmap b(9, 7);
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) b.row(y)[x] = packPixel(0x80, 0x10 * x, 0x10 * y, 0x40);
  }
  return freeze(std::move(b));
}

// One of each operation, some reaching past the area.
DisplayList recorded(const FrozenBitmap& picture) {
  DisplayList list;
  list.reset(kWidth, kHeight, kArea);
  Recorder recorder(list, 1.0);
  recorder.clear(0x20102030);
  recorder.fillRect({0, 6, 30, 4}, 0xFF336699, 0.5f);
  recorder.drawBitmap(picture, 20, 8, 0.75f);
  const std::vector<uint8_t> coverage{0, 64, 128, 255, 255, 128, 64, 0};
  recorder.drawMask(coverage.data(), 4, 2, 7, 4, 0xFFFFFFFF, kArea);
  return list;
}

struct Memory {
  std::string name;
  PixelRect place;  // in the window
};

void PrintTo(const Memory& m, std::ostream* out) {
  *out << m.name;
}

class SoftwarePresenter : public testing::TestWithParam<Memory> {};

TEST_P(SoftwarePresenter, WritesTheAreaWhereTheMemoryLies) {
  const PixelRect place = GetParam().place;
  const FrozenBitmap picture = gradient();
  const DisplayList list = recorded(picture);
  Bitmap window(kWidth, kHeight);
  rasterise(list, window);

  std::vector<uint32_t> owned(size_t(place.width) * place.height, kUntouched);
  Bitmap memory = Bitmap::view(owned.data(), place.width, place.height);
  rasterise(list, memory, place.x, place.y);

  int wrong = 0;
  for (int y = 0; y < place.height; ++y) {
    for (int x = 0; x < place.width; ++x) {
      const int wx = x + place.x, wy = y + place.y;
      const bool inArea = !intersect({wx, wy, 1, 1}, kArea).empty();
      const uint32_t expected = inArea ? window.pixel(wx, wy) : kUntouched;
      if (owned[size_t(y) * place.width + x] != expected && ++wrong <= 5) {
        ADD_FAILURE() << "window pixel (" << wx << ", " << wy << "): " << std::hex
                      << owned[size_t(y) * place.width + x] << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Places, SoftwarePresenter,
                         testing::Values(Memory{"TheArea", kArea},
                                         Memory{"TheWholeWindow", {0, 0, kWidth, kHeight}},
                                         Memory{"ABandThroughTheArea", {18, 1, 6, 20}},
                                         Memory{"PastTheWindowsCorner", {24, 10, 30, 30}}));

}  // namespace
}  // namespace gui::render
