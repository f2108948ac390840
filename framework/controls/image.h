// An image control holding a bitmap in one or more resolutions. The bitmap is
// drawn fitted (scaled uniformly into the bounds and centred). It is decoded
// only when it is first drawn visibly, at the pixel size it is drawn at, and
// kept at that size until the size changes. A decode never holds up the
// window's first frame: the picture is left out of it, decoded once it is
// on screen, and drawn in the frame after.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/core/control.h"

namespace gui {

struct TBitmapItem {
  float Scale = 1;
  int Width = 0;  // the encoded image's pixel size
  int Height = 0;
  std::span<const uint8_t> Png;
};

class TImage : public TControl {
 public:
  using TControl::TControl;

  const std::vector<TBitmapItem>& MultiResBitmap() const { return items_; }
  void SetMultiResBitmap(std::vector<TBitmapItem> items);
  TImageWrapMode WrapMode() const { return wrapMode_; }
  void SetWrapMode(TImageWrapMode mode);

  // Where the bitmap lands inside `bounds` under the wrap mode.
  TRectF FittedRect(const TRectF& bounds) const;

 protected:
  void Paint(PaintContext& context, const TRectF& rect, float opacity) override;
  bool PaintsOnlyAPicture() const override { return true; }

 private:
  const TBitmapItem* ItemFor(double scale) const;

  std::vector<TBitmapItem> items_;
  TImageWrapMode wrapMode_ = TImageWrapMode::Fit;
  FrozenBitmap scaled_;
};

}  // namespace gui
