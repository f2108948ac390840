#include "framework/render/canvas.h"

#include <algorithm>

#include "framework/render/pixel_ops.h"

namespace gui::render {

// Loop bounds live in locals: pixel stores could otherwise alias the
// canvas's own integers, which keeps the compiler from vectorising.

void Canvas::clear(uint32_t premultiplied) {
  uniform_ = premultiplied;
  uniformWritten_ = false;
}

void Canvas::writeUniform() {
  if (!uniform_ || uniformWritten_) {
    return;
  }
  const PixelRect c = clip();
  for (int y = c.y; y < c.bottom(); ++y) std::fill_n(target_.row(y) + c.x, c.width, *uniform_);
  uniformWritten_ = true;
}

void Canvas::beginNonUniform() {
  writeUniform();
  uniform_.reset();
}

void Canvas::fillRect(const PixelRect& area, TAlphaColor color, float opacity) {
  fill(area, premultiply(color, opacity));
}

void Canvas::fill(const PixelRect& area, uint32_t src) {
  const PixelRect c = clip();
  const PixelRect r = intersect(area, c);
  if (r.empty() || src == 0) {
    return;
  }
  if (uniform_ && r == c) {
    return clear(over(*uniform_, src));
  }
  beginNonUniform();
  const int x0 = r.x, x1 = r.right();
  for (int y = r.y; y < r.bottom(); ++y) {
    uint32_t* row = target_.row(y);
    for (int x = x0; x < x1; ++x) row[x] = over(row[x], src);
  }
}

void Canvas::drawBitmap(const FrozenBitmap& source, int x, int y, float opacity) {
  blend(*source, x, y, opacityToByte(opacity));
}

void Canvas::blend(const Bitmap& source, int x, int y, uint32_t factor) {
  const PixelRect c = clip();
  const PixelRect r = intersect({x, y, source.width(), source.height()}, c);
  if (r.empty() || factor == 0) {
    return;
  }
  // Over a uniform area not yet written, each pixel is written once: the
  // blend takes the value under it as a constant.
  const std::optional<uint32_t> under = uniformWritten_ ? std::nullopt : uniform_;
  uniform_.reset();
  for (int dy = c.y; dy < c.bottom(); ++dy) {
    uint32_t* row = target_.row(dy);
    if (dy < r.y || dy >= r.bottom()) {
      if (under)
        std::fill_n(row + c.x, c.width, *under);
      continue;
    }
    if (under) {
      std::fill(row + c.x, row + r.x, *under);
      std::fill(row + r.right(), row + c.right(), *under);
    }
    blendRow(row + r.x, source.row(dy - y) + (r.x - x), r.width, factor, under);
  }
}

void Canvas::drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                      uint32_t premultiplied, const PixelRect& bounds) {
  const PixelRect r = intersect(intersect({x, y, width, height}, clip()), bounds);
  if (r.empty()) {
    return;
  }
  beginNonUniform();
  const int x0 = r.x, x1 = r.right();
  for (int dy = r.y; dy < r.bottom(); ++dy) {
    uint32_t* out = target_.row(dy);
    const uint8_t* in = coverage + size_t(dy - y) * width - x;
    for (int dx = x0; dx < x1; ++dx) {
      if (in[dx] != 0) {
        out[dx] = over(out[dx], scalePixel(premultiplied, in[dx]));
      }
    }
  }
}

}  // namespace gui::render
