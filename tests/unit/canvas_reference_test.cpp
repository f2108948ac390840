// The canvas against a plain per-pixel "over", written here without any of
// the canvas's shortcuts: a clear held back until something is drawn over it,
// a fill of the whole clip folded into that clear, four-pixel blends and
// skipped groups of clear source pixels. Each case draws a few steps into a
// target that already holds other pixels and compares every pixel, inside
// and outside the clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/render/canvas.h"

namespace gui::render {
namespace {

// --- The reference: one pixel at a time, one channel at a time. ----------

uint32_t channel(uint32_t p, int shift) {
  return (p >> shift) & 0xFF;
}

// Every channel times f / 255, rounded to nearest (there are no ties).
uint32_t refScale(uint32_t p, uint32_t f) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16, 24})
    out |= uint32_t(std::lround(channel(p, shift) * f / 255.0)) << shift;
  return out;
}

uint32_t refOver(uint32_t dst, uint32_t src) {
  const uint32_t under = refScale(dst, 255 - channel(src, 24));
  uint32_t out = 0;
  for (int shift : {0, 8, 16, 24}) out |= (channel(src, shift) + channel(under, shift)) << shift;
  return out;
}

// Opacities are single precision, as stored: 0.7 gives 179.
uint32_t refFactor(float opacity) {
  if (!(opacity > 0.0f))
    return 0;
  return opacity >= 1.0f ? 255 : uint32_t(opacity * 255.0f + 0.5f);
}

uint32_t refPremultiply(TAlphaColor color, float opacity) {
  const uint32_t alpha = refFactor(opacity * (channel(color, 24) / 255.0f));
  return refScale(color | 0xFF000000u, alpha);
}

// --- Cases. --------------------------------------------------------------

constexpr int kWidth = 37, kHeight = 21;  // odd, so rows end inside a group of four

enum class Kind { kClear, kFill, kBitmap, kMask };

struct Step {
  Kind kind;
  PixelRect area{};    // fill: the rectangle; bitmap, mask: position (x, y)
  uint32_t color = 0;  // clear, mask: premultiplied; fill: straight
  float opacity = 1;
};

Step clear(uint32_t premultiplied) {
  return {Kind::kClear, {}, premultiplied};
}
Step fill(PixelRect area, TAlphaColor color, float opacity) {
  return {Kind::kFill, area, color, opacity};
}
Step bitmap(int x, int y, float opacity) {
  return {Kind::kBitmap, {x, y}, 0, opacity};
}
Step mask(int x, int y, uint32_t premultiplied) {
  return {Kind::kMask, {x, y}, premultiplied};
}

struct CanvasCase {
  const char* name;
  PixelRect clip;
  std::vector<Step> steps;
};

void PrintTo(const CanvasCase& c, std::ostream* out) {
  *out << c.name;
}

uint32_t nextRandom(uint32_t& state) {
  state = state * 1103515245 + 12345;
  return state >> 8;
}

// A premultiplied pixel: no channel above its alpha.
uint32_t randomPixel(uint32_t& state) {
  const uint32_t a = nextRandom(state) & 0xFF;
  uint32_t p = a << 24;
  for (int shift : {0, 8, 16}) p |= (a == 0 ? 0 : nextRandom(state) % (a + 1)) << shift;
  return p;
}

Bitmap randomBitmap(int width, int height, uint32_t state) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.row(y)[x] = randomPixel(state);
  }
  return b;
}

// The logo's kind of source: opaque and translucent pixels, and runs of
// fully clear ones long enough to cover whole groups of four wherever the
// clip makes a row start, and one whole clear row.
Bitmap sourceBitmap() {
  Bitmap b = randomBitmap(23, 9, 99);
  for (int y = 0; y < b.height(); ++y) {
    uint32_t* row = b.row(y);
    for (int x = 3; x < 13; ++x) row[x] = 0;
    row[17] = 0xFF204060;
    row[18] = 0xFFFFFFFF;
  }
  for (int x = 0; x < b.width(); ++x) b.row(4)[x] = 0;
  return b;
}

// Glyph-like coverage with zero, partial and full values.
constexpr int kMaskWidth = 9, kMaskHeight = 5;
std::vector<uint8_t> coverage() {
  std::vector<uint8_t> c(kMaskWidth * kMaskHeight);
  for (size_t i = 0; i < c.size(); ++i) c[i] = uint8_t(i % 4 == 0 ? 0 : i % 4 == 1 ? 255 : i * 13);
  return c;
}

void drawReal(Canvas& canvas, const Step& s, const FrozenBitmap& source,
              const std::vector<uint8_t>& cover) {
  switch (s.kind) {
    case Kind::kClear:
      return canvas.clear(s.color);
    case Kind::kFill:
      return canvas.fillRect(s.area, s.color, s.opacity);
    case Kind::kBitmap:
      return canvas.drawBitmap(source, s.area.x, s.area.y, s.opacity);
    case Kind::kMask:
      // The mask's bounds cut its last column, as a label's box cuts a glyph.
      return canvas.drawMask(cover.data(), kMaskWidth, kMaskHeight, s.area.x, s.area.y, s.color,
                             {s.area.x, s.area.y, kMaskWidth - 1, kMaskHeight});
  }
}

// Applies `pixel` (given the value under it and the position) over `area`.
template <class Pixel>
void refEach(Bitmap& target, const PixelRect& area, Pixel pixel) {
  for (int y = area.y; y < area.bottom(); ++y) {
    for (int x = area.x; x < area.right(); ++x) target.row(y)[x] = pixel(target.pixel(x, y), x, y);
  }
}

void drawReference(Bitmap& target, const PixelRect& clip, const Step& s, const Bitmap& source,
                   const std::vector<uint8_t>& cover) {
  const int x0 = s.area.x, y0 = s.area.y;
  switch (s.kind) {
    case Kind::kClear:
      return refEach(target, clip, [&](uint32_t, int, int) { return s.color; });
    case Kind::kFill: {
      const uint32_t src = refPremultiply(s.color, s.opacity);
      return refEach(target, intersect(s.area, clip),
                     [&](uint32_t dst, int, int) { return refOver(dst, src); });
    }
    case Kind::kBitmap: {
      const uint32_t f = refFactor(s.opacity);
      return refEach(target, intersect({x0, y0, source.width(), source.height()}, clip),
                     [&](uint32_t dst, int x, int y) {
                       return refOver(dst, refScale(source.pixel(x - x0, y - y0), f));
                     });
    }
    case Kind::kMask: {
      const PixelRect bounds{x0, y0, kMaskWidth - 1, kMaskHeight};
      return refEach(target, intersect(bounds, clip), [&](uint32_t dst, int x, int y) {
        return refOver(dst, refScale(s.color, cover[(y - y0) * kMaskWidth + (x - x0)]));
      });
    }
  }
}

class CanvasReference : public testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasReference, MatchesPlainOverPixelForPixel) {
  const CanvasCase& c = GetParam();
  const FrozenBitmap source = freeze(sourceBitmap());
  const std::vector<uint8_t> cover = coverage();
  Bitmap actual = randomBitmap(kWidth, kHeight, 7);
  Bitmap expected = actual;
  {
    Canvas canvas(actual, 1.0, c.clip);
    for (const Step& s : c.steps) drawReal(canvas, s, source, cover);
  }  // the canvas writes what it held back as it ends
  const PixelRect clip = intersect(c.clip, expected.bounds());
  for (const Step& s : c.steps) drawReference(expected, clip, s, *source, cover);

  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (actual.pixel(x, y) != expected.pixel(x, y) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << actual.pixel(x, y)
                      << ", expected " << expected.pixel(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

constexpr PixelRect kWhole{0, 0, kWidth, kHeight};
constexpr PixelRect kPart{5, 3, 22, 11};  // a repaint of part of the window
constexpr uint32_t kDim = 0xFF000000;     // the dimming layer's colour
constexpr uint32_t kGlass = 0x80336699;   // translucent, straight

INSTANTIATE_TEST_SUITE_P(
    Steps, CanvasReference,
    testing::Values(
        CanvasCase{"ClearAlone", kWhole, {clear(0)}},
        CanvasCase{"ClearInPartOfTheTarget", kPart, {clear(0x40102030)}},
        CanvasCase{
            "ClipReachingPastTheTarget", {30, 15, 20, 20}, {clear(0), fill(kWhole, kDim, 0.7f)}},
        CanvasCase{"ClearThenWholeFill", kWhole, {clear(0), fill(kWhole, kDim, 0.7f)}},
        CanvasCase{
            "FillLargerThanTheClip", kPart, {clear(0), fill({-4, -4, 90, 90}, kGlass, 0.5f)}},
        CanvasCase{"TwoWholeFillsOverAClear",
                   kPart,
                   {clear(0x10101010), fill(kPart, kDim, 0.7f), fill(kPart, kGlass, 0.3f)}},
        CanvasCase{"ClearThenPartialFill", kWhole, {clear(0), fill({3, 2, 10, 7}, kGlass, 1)}},
        CanvasCase{"FillWithoutClear", kPart, {fill({0, 0, 20, 20}, kDim, 0.7f)}},
        CanvasCase{"FillAtZeroOpacity", kPart, {clear(0), fill(kPart, kDim, 0)}},
        CanvasCase{"ClearAfterDrawing",
                   kPart,
                   {clear(0), fill({6, 4, 3, 3}, kGlass, 1), clear(0x20202020)}},
        CanvasCase{"OpaqueBitmapOverHeldBackFill",
                   kWhole,
                   {clear(0), fill(kWhole, kDim, 0.7f), bitmap(7, 6, 1)}},
        CanvasCase{"BitmapAtDimmingOpacity",
                   kWhole,
                   {clear(0), fill(kWhole, kDim, 0.7f), bitmap(7, 6, 0.7f)}},
        CanvasCase{
            "BitmapAtAQuarter", kWhole, {clear(0), fill(kWhole, kDim, 0.7f), bitmap(2, 1, 0.25f)}},
        CanvasCase{"BitmapAtTheSmallestOpacity",
                   kWhole,
                   {clear(0), fill(kWhole, kDim, 0.7f), bitmap(2, 1, 0.002f)}},
        CanvasCase{
            "BitmapAtZeroOpacity", kWhole, {clear(0), fill(kWhole, kDim, 0.7f), bitmap(2, 1, 0)}},
        CanvasCase{"BitmapCutByTheClipOnEverySide",
                   {9, 4, 13, 5},
                   {clear(0), fill(kWhole, kDim, 0.7f), bitmap(6, 2, 0.5f)}},
        CanvasCase{"BitmapCutByTheTargetEdge", kWhole, {clear(0), bitmap(-5, 15, 0.8f)}},
        // Over transparency a bitmap is only scaled, or copied when opaque.
        CanvasCase{"BitmapFadingOverTransparency", kPart, {clear(0), bitmap(3, 2, 0.45f)}},
        CanvasCase{"OpaqueBitmapOverTransparency", kWhole, {clear(0), bitmap(7, 6, 1)}},
        CanvasCase{"BitmapOutsideTheClip", kPart, {clear(0x30303030), bitmap(30, 0, 1)}},
        CanvasCase{"BitmapOverWrittenPixels", kPart, {bitmap(4, 4, 0.6f)}},
        CanvasCase{"BitmapAfterAPartialFill",
                   kWhole,
                   {clear(0), fill({0, 0, 9, 9}, kGlass, 1), bitmap(5, 5, 0.9f)}},
        CanvasCase{"TwoBitmaps", kPart, {clear(0), bitmap(3, 3, 1), bitmap(8, 6, 0.5f)}},
        CanvasCase{"WholeFillAfterABitmap",
                   kPart,
                   {clear(0), bitmap(3, 3, 0.7f), fill(kWhole, kGlass, 0.5f)}},
        CanvasCase{"MaskOverHeldBackFill",
                   kWhole,
                   {clear(0), fill(kWhole, kDim, 0.7f), mask(10, 8, 0xFFFFFFFF)}},
        CanvasCase{"MaskCutByTheClip", kPart, {clear(0), mask(2, 1, 0x80808080)}}),
    [](const testing::TestParamInfo<CanvasCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gui::render
