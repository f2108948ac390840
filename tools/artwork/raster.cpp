#include "tools/artwork/raster.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

// Edge pixels are sampled on a 16 x 16 grid: 256 coverage steps, as fine as 8-bit alpha.
constexpr int kSamplesPerAxis = 16;
// Under this many pixels across, the design is fitted to the pixel grid, as small icons need to
// stay sharp; above it, exact positions look better.
constexpr double kSnapBelow = 100.0;
// A pixel whose centre lies farther than half its diagonal from the outline is wholly in or out.
constexpr double kHalfDiagonal = 0.70710678118654752;

std::uint8_t toByte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

double coverage(const RoundedRect& rect, int x, int y) {
  const double centre = signedDistance(rect, x + 0.5, y + 0.5);
  if (centre <= -kHalfDiagonal) {
    return 1.0;
  }
  if (centre >= kHalfDiagonal) {
    return 0.0;
  }
  int inside = 0;
  for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
    for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
      const double px = x + (sx + 0.5) / kSamplesPerAxis;
      const double py = y + (sy + 0.5) / kSamplesPerAxis;
      inside += signedDistance(rect, px, py) < 0.0 ? 1 : 0;
    }
  }
  return static_cast<double>(inside) / (kSamplesPerAxis * kSamplesPerAxis);
}

void blendOver(Rgba& dst, Rgba src, double cover) {
  const double srcA = cover * src.a / 255.0;
  const double dstA = dst.a / 255.0;
  const double outA = srcA + dstA * (1.0 - srcA);
  if (outA <= 0.0) {
    return;
  }
  const auto mix = [&](std::uint8_t s, std::uint8_t d) {
    return toByte((s * srcA + d * dstA * (1.0 - srcA)) / outA);
  };
  dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), toByte(outA * 255.0)};
}

double roundHalfUp(double value) {
  return std::floor(value + 0.5);
}

// Sizes are rounded before positions, so that equal tiles stay equal.
RoundedRect snapped(const RoundedRect& rect) {
  const double width = roundHalfUp(2.0 * rect.halfWidth);
  const double height = roundHalfUp(2.0 * rect.halfHeight);
  const double left = roundHalfUp(rect.centerX - width / 2.0);
  const double top = roundHalfUp(rect.centerY - height / 2.0);
  return {left + width / 2.0, top + height / 2.0, width / 2.0, height / 2.0, rect.radius};
}

RoundedRect toPixels(const RoundedRect& unit, double scale, double originX, double originY) {
  const RoundedRect rect{originX + unit.centerX * scale, originY + unit.centerY * scale,
                         unit.halfWidth * scale, unit.halfHeight * scale, unit.radius * scale};
  return scale < kSnapBelow ? snapped(rect) : rect;
}

void paint(Image& image, const Shape& shape, const RoundedRect& rect) {
  const int left = std::max(0, static_cast<int>(std::floor(rect.centerX - rect.halfWidth)));
  const int top = std::max(0, static_cast<int>(std::floor(rect.centerY - rect.halfHeight)));
  const int right =
      std::min(image.width, static_cast<int>(std::ceil(rect.centerX + rect.halfWidth)));
  const int bottom =
      std::min(image.height, static_cast<int>(std::ceil(rect.centerY + rect.halfHeight)));
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const double cover = coverage(rect, x, y);
      if (cover > 0.0) {
        blendOver(image.at(x, y), shape.colour, cover);
      }
    }
  }
}

}  // namespace

double signedDistance(const RoundedRect& rect, double x, double y) {
  const double qx = std::abs(x - rect.centerX) - (rect.halfWidth - rect.radius);
  const double qy = std::abs(y - rect.centerY) - (rect.halfHeight - rect.radius);
  // sqrt is exactly rounded everywhere, unlike hypot, so every build renders the same bytes.
  const double ox = std::max(qx, 0.0);
  const double oy = std::max(qy, 0.0);
  const double outside = std::sqrt(ox * ox + oy * oy);
  const double inside = std::min(std::max(qx, qy), 0.0);
  return outside + inside - rect.radius;
}

Image render(const std::vector<Shape>& shapes, int width, int height, double margin) {
  Image image{width, height, std::vector<Rgba>(static_cast<std::size_t>(width) * height)};
  const double scale = std::min(width, height) * (1.0 - 2.0 * margin);
  const double originX = (width - scale) / 2.0;
  const double originY = (height - scale) / 2.0;
  for (const Shape& shape : shapes) {
    paint(image, shape, toPixels(shape.rect, scale, originX, originY));
  }
  return image;
}

}  // namespace artwork
