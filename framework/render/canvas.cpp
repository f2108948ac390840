#include "framework/render/canvas.h"

#include "framework/render/pixel_ops.h"

namespace gui::render {

void Canvas::clear(uint32_t premultiplied) {
  for (int y = clip_.y; y < clip_.bottom(); ++y) {
    uint32_t* row = target_.row(y);
    for (int x = clip_.x; x < clip_.right(); ++x) row[x] = premultiplied;
  }
}

void Canvas::fillRect(const PixelRect& area, TAlphaColor color, float opacity) {
  const PixelRect r = intersect(area, clip_);
  const uint32_t src = premultiply(color, opacity);
  if (r.empty() || src == 0)
    return;
  for (int y = r.y; y < r.bottom(); ++y) {
    uint32_t* row = target_.row(y);
    for (int x = r.x; x < r.right(); ++x) row[x] = over(row[x], src);
  }
}

void Canvas::drawBitmap(const Bitmap& source, int x, int y, float opacity) {
  const uint32_t factor = opacityToByte(opacity);
  const PixelRect r = intersect({x, y, source.width(), source.height()}, clip_);
  if (r.empty() || factor == 0)
    return;
  for (int dy = r.y; dy < r.bottom(); ++dy) {
    uint32_t* out = target_.row(dy);
    const uint32_t* in = source.row(dy - y) - x;
    for (int dx = r.x; dx < r.right(); ++dx) {
      const uint32_t src = factor == 255 ? in[dx] : scalePixel(in[dx], factor);
      out[dx] = over(out[dx], src);
    }
  }
}

void Canvas::drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                      uint32_t premultiplied, const PixelRect& bounds) {
  const PixelRect r = intersect(intersect({x, y, width, height}, clip_), bounds);
  for (int dy = r.y; dy < r.bottom(); ++dy) {
    uint32_t* out = target_.row(dy);
    const uint8_t* in = coverage + size_t(dy - y) * width - x;
    for (int dx = r.x; dx < r.right(); ++dx) {
      if (in[dx] != 0)
        out[dx] = over(out[dx], scalePixel(premultiplied, in[dx]));
    }
  }
}

}  // namespace gui::render
