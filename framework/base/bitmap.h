// A block of 32-bit pixels in physical pixels. Pixels are premultiplied
// B, G, R, A bytes in memory order (0xAARRGGBB as a little-endian word), the
// layout that X11 ARGB visuals and Win32 layered-window DIBs both take as is.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/base/geometry.h"

namespace gui {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height)
      : width_(width), height_(height), owned_(size_t(width) * height), pixels_(owned_.data()) {}
  // A view of pixels someone else owns (a DIB section, a shared-memory
  // buffer), rows one after another; they must outlive the view. A copy of
  // a view owns its pixels.
  static Bitmap view(uint32_t* pixels, int width, int height) {
    Bitmap b;
    b.width_ = width;
    b.height_ = height;
    b.pixels_ = pixels;
    return b;
  }
  Bitmap(const Bitmap& other)
      : width_(other.width_),
        height_(other.height_),
        owned_(other.pixels_, other.pixels_ + other.size()),
        pixels_(owned_.data()) {}
  Bitmap(Bitmap&& other) noexcept
      : width_(std::exchange(other.width_, 0)),
        height_(std::exchange(other.height_, 0)),
        owned_(std::move(other.owned_)),
        pixels_(std::exchange(other.pixels_, nullptr)) {}
  Bitmap& operator=(Bitmap other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(owned_, other.owned_);
    std::swap(pixels_, other.pixels_);
    return *this;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  PixelRect bounds() const { return {0, 0, width_, height_}; }
  bool empty() const { return size() == 0; }

  uint32_t* row(int y) { return pixels_ + size_t(y) * width_; }
  const uint32_t* row(int y) const { return pixels_ + size_t(y) * width_; }
  uint32_t pixel(int x, int y) const { return row(y)[x]; }
  const uint32_t* data() const { return pixels_; }

 private:
  size_t size() const { return pixels_ ? size_t(width_) * height_ : 0; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> owned_;  // empty for a view
  uint32_t* pixels_ = nullptr;
};

// A finished picture, shared by whoever draws it and whatever keeps a copy
// of it (a display list, a picture on the display server). Its pixels cannot
// change, so the object itself tells pictures apart: a changed picture is a
// new one.
using FrozenBitmap = std::shared_ptr<const Bitmap>;
inline FrozenBitmap freeze(Bitmap pixels) {
  return std::make_shared<const Bitmap>(std::move(pixels));
}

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
