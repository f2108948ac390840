// Points, sizes and rectangles in logical units (floating point) and in
// physical pixels (whole numbers).
#pragma once

#include <algorithm>
#include <cmath>

namespace gui {

struct TPointF {
  float X = 0;
  float Y = 0;
  bool operator==(const TPointF&) const = default;
};

struct TSizeF {
  float Width = 0;
  float Height = 0;
  bool operator==(const TSizeF&) const = default;
};

struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;

  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool Contains(TPointF p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  bool operator==(const TRectF&) const = default;
};

// A rectangle of physical pixels: [x, x + width) by [y, y + height).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool operator==(const PixelRect&) const = default;
};

inline PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  if (x1 <= x0 || y1 <= y0)
    return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

inline PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty())
    return b;
  if (b.empty())
    return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

// Pixel coordinates stay within a range whose sums and differences cannot
// overflow an int, whatever a layout computes; NaN fails every comparison and
// lands on the lower limit.
constexpr int kPixelLimit = 1 << 28;
inline int saturatedPixel(double v) {
  return v > -kPixelLimit ? static_cast<int>(v < kPixelLimit ? v : kPixelLimit) : -kPixelLimit;
}

// saturatedPixel(std::floor(v)) and saturatedPixel(std::ceil(v)), from the
// value held in range and cut towards zero: std::floor's own code, inlined
// for every edge of every repaint, cares for magnitudes beyond 2^52 and for
// the sign of zero, and costs an animation tick cache lines.
inline int floorPixel(double v) {
  const int whole = saturatedPixel(v);
  return whole > v && whole > -kPixelLimit ? whole - 1 : whole;
}
inline int ceilPixel(double v) {
  const int whole = saturatedPixel(v);
  return whole < v && whole < kPixelLimit ? whole + 1 : whole;
}

// Logical to physical: edges are rounded to the nearest pixel, so that two
// rectangles sharing an edge in logical units share it in pixels too.
inline int toPixel(double logical, double scale) {
  return floorPixel(logical * scale + 0.5);
}

inline PixelRect toPixels(const TRectF& r, double scale) {
  const int x0 = toPixel(r.Left, scale), y0 = toPixel(r.Top, scale);
  return {x0, y0, toPixel(r.Right, scale) - x0, toPixel(r.Bottom, scale) - y0};
}

// The smallest pixel rectangle that covers every pixel the logical rectangle
// touches; used for repaint regions, where rounding must never lose a pixel.
inline PixelRect coveringPixels(const TRectF& r, double scale) {
  const int x0 = floorPixel(r.Left * scale), y0 = floorPixel(r.Top * scale);
  const int x1 = ceilPixel(r.Right * scale), y1 = ceilPixel(r.Bottom * scale);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace gui
