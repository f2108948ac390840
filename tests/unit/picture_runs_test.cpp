// A picture's runs written over transparency against the canvas blending the
// picture itself over a clear: the same pixels inside the clip at every
// opacity, nothing touched outside it, for the logo as it is drawn and for a
// small picture made of the cases the runs are cut at (transparent rows,
// single pixels, runs of two and three, rows like the one above, runs that
// end at the row's end), placed partly off the target.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/core/resources.h"
#include "framework/render/canvas.h"
#include "framework/render/picture_runs.h"
#include "framework/render/scaled_image.h"

namespace gui::render {
namespace {

constexpr uint32_t kUntouched = 0x12345678;

Bitmap edgeCases() {
  const uint32_t a = 0xFF2050A0, b = 0x80402010, c = 0x01010101;
  const std::vector<std::vector<uint32_t>> rows{
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {a, a, a, a, 0, b, 0, c, c, a, a},
      {a, a, a, a, 0, b, 0, c, c, a, a}, {0, b, b, b, a, a, 0, 0, b, b, b},
      {c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  Bitmap picture(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.row(y)[x] = rows[size_t(y)][size_t(x)];
  }
  // A gradient row: no two pixels alike.
  for (int x = 0; x < picture.width(); ++x) picture.row(5)[x] = 0x10101010u * uint32_t(x % 16);
  return picture;
}

Bitmap logo(int size) {
  return decodeScaled(*FindResource("assets/logo.png"), size, size);
}

struct Case {
  std::string name;
  Bitmap picture;
  int targetWidth, targetHeight;
  int x, y;  // where the picture goes
  PixelRect clip;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Runs : public testing::TestWithParam<Case> {};

TEST_P(Runs, WriteWhatTheCanvasBlendsOverTransparency) {
  const Case& c = GetParam();
  PictureRuns runs(c.picture);
  for (const uint32_t factor : {0u, 1u, 77u, 128u, 254u, 255u}) {
    // Transparency inside the clip, as a buffer holding the picture at
    // another opacity does under its transparent pixels.
    Bitmap written(c.targetWidth, c.targetHeight);
    const PixelRect clip = intersect(c.clip, written.bounds());
    for (int y = 0; y < written.height(); ++y) {
      for (int x = 0; x < written.width(); ++x)
        written.row(y)[x] = intersect(clip, {x, y, 1, 1}).empty() ? kUntouched : 0;
    }
    Bitmap blended = written;
    {
      Canvas canvas(blended, 1.0, c.clip);
      canvas.clear(0);
      canvas.blend(c.picture, c.x, c.y, factor);
    }
    runs.scaleInto(written, c.x, c.y, c.clip, factor);
    for (int y = 0; y < written.height(); ++y) {
      for (int x = 0; x < written.width(); ++x)
        ASSERT_EQ(written.pixel(x, y), blended.pixel(x, y))
            << "at " << x << "," << y << ", factor " << factor;
    }
  }
}

TEST_P(Runs, BoundTheNonTransparentPixels) {
  const Bitmap& picture = GetParam().picture;
  PixelRect box;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != 0)
        box = unite(box, {x, y, 1, 1});
    }
  }
  EXPECT_EQ(PictureRuns(picture).bounds(), box);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Runs,
    testing::Values(Case{"logo_200_whole", logo(200), 220, 210, 10, 5, {0, 0, 220, 210}},
                    Case{"logo_300_clipped", logo(300), 320, 320, -7, 12, {20, 30, 150, 200}},
                    Case{"edges_whole", edgeCases(), 11, 6, 0, 0, {0, 0, 11, 6}},
                    Case{"edges_cut_through_runs", edgeCases(), 14, 9, -2, 1, {1, 2, 7, 6}},
                    Case{"edges_clip_past_target", edgeCases(), 9, 5, 3, -1, {-5, -5, 30, 30}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gui::render
