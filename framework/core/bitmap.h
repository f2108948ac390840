// A block of 32-bit pixels in physical pixels. Pixels are premultiplied
// B, G, R, A bytes in memory order (0xAARRGGBB as a little-endian word), the
// layout that X11 ARGB visuals and Win32 layered-window DIBs both take as is.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/geometry.h"

namespace gui {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  PixelRect bounds() const { return {0, 0, width_, height_}; }
  bool empty() const { return pixels_.empty(); }

  uint32_t* row(int y) { return pixels_.data() + size_t(y) * width_; }
  const uint32_t* row(int y) const { return pixels_.data() + size_t(y) * width_; }
  uint32_t pixel(int x, int y) const { return row(y)[x]; }
  const uint32_t* data() const { return pixels_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

constexpr uint8_t alphaOf(uint32_t p) {
  return uint8_t(p >> 24);
}
constexpr uint8_t redOf(uint32_t p) {
  return uint8_t(p >> 16);
}
constexpr uint8_t greenOf(uint32_t p) {
  return uint8_t(p >> 8);
}
constexpr uint8_t blueOf(uint32_t p) {
  return uint8_t(p);
}
constexpr uint32_t packPixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace gui
