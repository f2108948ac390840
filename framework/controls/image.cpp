#include "framework/controls/image.h"

#include <algorithm>
#include <cmath>

#include "framework/core/rtti.h"
#include "framework/platform/services.h"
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

const EnumNames<TImageWrapMode> kWrapModes{{"Original", TImageWrapMode::Original},
                                           {"Fit", TImageWrapMode::Fit},
                                           {"Stretch", TImageWrapMode::Stretch},
                                           {"Center", TImageWrapMode::Center},
                                           {"Place", TImageWrapMode::Place}};

// A stored picture must be a PNG of the size it claims.
TBitmapItem toBitmapItem(const Value& v) {
  v.RejectUnknownFields({"Scale", "Width", "Height", "PNG"});
  const TBitmapItem item{
      v.Field("Scale").AsFloatIn(0.01, 100), v.Field("Width").AsIntIn(1, platform::kMaxImageSide),
      v.Field("Height").AsIntIn(1, platform::kMaxImageSide), v.Field("PNG").AsResource()};
  const Value& png = v.Field("PNG");
  try {
    const auto decoder = platform::openPng(item.Png);
    if (decoder->width() != item.Width || decoder->height() != item.Height) {
      throw ValueError(png.pos, "the image is " + std::to_string(decoder->width()) + " x " +
                                    std::to_string(decoder->height()) + ", not " +
                                    std::to_string(item.Width) + " x " +
                                    std::to_string(item.Height));
    }
  } catch (const DecodeError& e) {
    throw ValueError(png.pos, e.what());
  }
  return item;
}

const rtti::Registration<TImage> registration(
    "TImage", typeid(TControl), [](rtti::ClassBuilder<TImage>& c) {
      c.Creatable()
          .Role(rtti::ControlRole::Image)
          .Property("MultiResBitmap",
                    [](TImage& image, const Value& v) {
                      std::vector<TBitmapItem> items;
                      for (const Value& item : v.AsList()) items.push_back(toBitmapItem(item));
                      image.SetMultiResBitmap(std::move(items));
                    })
          .Property("WrapMode",
                    [](TImage& image, const Value& v) { image.SetWrapMode(v.AsEnum(kWrapModes)); });
    });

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
    if (context.firstFrame) {
      Repaint();  // drawn, and decoded, in the frame after
      return;
    }
    scaled_ = freeze(render::decodeScaled(item->Png, target.width, target.height));
  }
  canvas.drawBitmap(scaled_, target.x, target.y, opacity);
}

}  // namespace gui
