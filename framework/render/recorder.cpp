#include "framework/render/recorder.h"

#include "framework/render/pixel_ops.h"

namespace gui::render {

// A clear replaces everything recorded before it.
void Recorder::clear(uint32_t premultiplied) {
  list_.ops.clear();
  list_.coverage.clear();
  list_.ops.emplace_back(ClearOp{premultiplied});
}

// What the canvas would skip is not recorded. A fill over the whole area
// just cleared folds into the clear, as the canvas folds it: the window's
// dimming layer then costs one fill, not two.
void Recorder::fillRect(const PixelRect& area, TAlphaColor color, float opacity) {
  const PixelRect r = intersect(area, clip());
  const uint32_t src = premultiply(color, opacity);
  if (r.empty() || src == 0)
    return;
  if (list_.ops.size() == 1 && r == clip()) {
    if (auto* cleared = std::get_if<ClearOp>(&list_.ops.back())) {
      cleared->premultiplied = over(cleared->premultiplied, src);
      return;
    }
  }
  list_.ops.emplace_back(FillOp{r, src});
}

void Recorder::drawBitmap(const FrozenBitmap& source, int x, int y, float opacity) {
  const PixelRect r = intersect({x, y, source->width(), source->height()}, clip());
  const uint32_t factor = opacityToByte(opacity);
  if (!r.empty() && factor != 0)
    list_.ops.emplace_back(BitmapOp{r, source, x, y, uint8_t(factor)});
}

void Recorder::drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                        uint32_t premultiplied, const PixelRect& bounds) {
  const PixelRect r = intersect(intersect({x, y, width, height}, clip()), bounds);
  if (r.empty())
    return;
  const size_t offset = list_.coverage.size();
  list_.coverage.insert(list_.coverage.end(), coverage, coverage + size_t(width) * height);
  list_.ops.emplace_back(MaskOp{r, x, y, width, height, premultiplied, offset});
}

}  // namespace gui::render
