#include "framework/controls/image.h"

#include <algorithm>
#include <cmath>

#include "framework/render/painter.h"
#include "framework/render/scaled_image.h"

namespace gui {
namespace {

// The picture's pixel size follows from its own size and the scale alone:
// rounding its two edges apart would make it a pixel wider or narrower as
// its centre moves across a half pixel (a centred layout in a window one
// pixel wider), and each such move would decode the image again.
PixelRect placedPixels(const TRectF& r, double scale) {
  return {toPixel(r.Left, scale), toPixel(r.Top, scale), toPixel(r.Width(), scale),
          toPixel(r.Height(), scale)};
}

}  // namespace

void TImage::SetMultiResBitmap(std::vector<TBitmapItem> items) {
  items_ = std::move(items);
  scaled_ = {};
  Repaint();
}

void TImage::SetWrapMode(TImageWrapMode mode) {
  wrapMode_ = mode;
  Repaint();
}

const TBitmapItem* TImage::ItemFor(double scale) const {
  const TBitmapItem* best = nullptr;
  for (const TBitmapItem& item : items_) {
    if (!best || std::abs(item.Scale - scale) < std::abs(best->Scale - scale))
      best = &item;
  }
  return best;
}

TRectF TImage::FittedRect(const TRectF& b) const {
  const TBitmapItem* item = ItemFor(1.0);
  if (!item || item->Width <= 0 || item->Height <= 0)
    return b;
  const float w = item->Width / item->Scale, h = item->Height / item->Scale;
  float factor = 1;
  switch (wrapMode_) {
    case TImageWrapMode::Stretch:
      return b;
    case TImageWrapMode::Fit:
      factor = std::min(b.Width() / w, b.Height() / h);
      break;
    case TImageWrapMode::Place:
      factor = std::min({1.0f, b.Width() / w, b.Height() / h});
      break;
    case TImageWrapMode::Original:
      return {b.Left, b.Top, b.Left + w, b.Top + h};
    case TImageWrapMode::Center:
      break;
  }
  const float fw = w * factor, fh = h * factor;
  const float left = b.Left + (b.Width() - fw) / 2, top = b.Top + (b.Height() - fh) / 2;
  return {left, top, left + fw, top + fh};
}

void TImage::Paint(PaintContext& context, const TRectF& rect, float opacity) {
  render::Painter& canvas = context.canvas;
  const TBitmapItem* item = ItemFor(canvas.scale());
  if (!item || opacity <= 0)
    return;
  const PixelRect target = placedPixels(FittedRect(rect), canvas.scale());
  if (target.empty())
    return;
  if (!scaled_ || scaled_->width() != target.width || scaled_->height() != target.height) {
    scaled_ = freeze(render::decodeScaled(item->Png, target.width, target.height));
  }
  canvas.drawBitmap(scaled_, target.x, target.y, opacity);
}

}  // namespace gui
