// A block of 32-bit pixels in physical pixels. Pixels are premultiplied
// B, G, R, A bytes in memory order (0xAARRGGBB as a little-endian word), the
// layout that X11 ARGB visuals and Win32 layered-window DIBs both take as is.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/base/geometry.h"

namespace gui {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height)
      : width_(width), height_(height), pixels_(size_t(width) * height), id_(nextId()) {}
  Bitmap(const Bitmap& other)
      : width_(other.width_), height_(other.height_), pixels_(other.pixels_), id_(nextId()) {}
  Bitmap(Bitmap&& other) noexcept
      : width_(std::exchange(other.width_, 0)),
        height_(std::exchange(other.height_, 0)),
        pixels_(std::move(other.pixels_)),
        id_(std::exchange(other.id_, 0)) {}
  Bitmap& operator=(Bitmap other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(pixels_, other.pixels_);
    std::swap(id_, other.id_);
    return *this;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  PixelRect bounds() const { return {0, 0, width_, height_}; }
  bool empty() const { return pixels_.empty(); }

  uint32_t* row(int y) { return pixels_.data() + size_t(y) * width_; }
  const uint32_t* row(int y) const { return pixels_.data() + size_t(y) * width_; }
  uint32_t pixel(int x, int y) const { return row(y)[x]; }
  const uint32_t* data() const { return pixels_.data(); }

  // Tells pictures apart for a backend that keeps a copy of them on the
  // display server: every new bitmap, and every copy, has an id of its own,
  // never reused. Its pixels are taken to stay as they are once drawn; a
  // changed picture is made as a new bitmap.
  uint64_t id() const { return id_; }

 private:
  static uint64_t nextId() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  uint64_t id_ = 0;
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
