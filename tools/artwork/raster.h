#pragma once

#include <cstdint>
#include <vector>

namespace artwork {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
static_assert(sizeof(Rgba) == 4, "rows are handed to the PNG encoder as packed RGBA bytes");

// Straight (not premultiplied) alpha, rows top to bottom: what both PNG and icon DIBs store.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// In the design's unit square: both axes run 0..1, y points down.
struct RoundedRect {
  double centerX = 0;
  double centerY = 0;
  double halfWidth = 0;
  double halfHeight = 0;
  double radius = 0;
};

struct Shape {
  RoundedRect rect;
  Rgba colour;
};

// Negative inside, positive outside, in the units of the rectangle's coordinates.
double signedDistance(const RoundedRect& rect, double x, double y);

// Paints the shapes back to front onto a transparent image. The unit square is fitted centred into
// the image, `margin` (a fraction of the shorter side) staying transparent on every side.
Image render(const std::vector<Shape>& shapes, int width, int height, double margin);

}  // namespace artwork
