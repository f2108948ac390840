#include "framework/render/recorder.h"

#include "framework/render/canvas.h"
#include "framework/render/pixel_ops.h"

namespace gui::render {
namespace {

PixelRect moved(const PixelRect& r, int dx, int dy) {
  return {r.x + dx, r.y + dy, r.width, r.height};
}

}  // namespace

// A clear replaces everything recorded before it.
void Recorder::clear(uint32_t premultiplied) {
  list_.ops.clear();
  list_.coverage.clear();
  list_.ops.push_back(ClearOp{premultiplied});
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
  list_.ops.push_back(FillOp{r, color, opacity});
}

void Recorder::drawBitmap(const Bitmap& source, int x, int y, float opacity) {
  const PixelRect r = intersect({x, y, source.width(), source.height()}, clip());
  if (!r.empty() && opacityToByte(opacity) != 0)
    list_.ops.push_back(BitmapOp{r, &source, x, y, opacity});
}

void Recorder::drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                        uint32_t premultiplied, const PixelRect& bounds) {
  const PixelRect r = intersect(intersect({x, y, width, height}, clip()), bounds);
  if (r.empty())
    return;
  const size_t offset = list_.coverage.size();
  list_.coverage.insert(list_.coverage.end(), coverage, coverage + size_t(width) * height);
  list_.ops.push_back(MaskOp{r, x, y, width, height, premultiplied, offset});
}

void replay(const DisplayList& list, Canvas& canvas, int originX, int originY) {
  const int dx = -originX, dy = -originY;
  for (const DrawOp& op : list.ops) {
    if (const auto* clear = std::get_if<ClearOp>(&op)) {
      canvas.clear(clear->premultiplied);
    } else if (const auto* fill = std::get_if<FillOp>(&op)) {
      canvas.fillRect(moved(fill->area, dx, dy), fill->color, fill->opacity);
    } else if (const auto* bitmap = std::get_if<BitmapOp>(&op)) {
      canvas.drawBitmap(*bitmap->source, bitmap->x + dx, bitmap->y + dy, bitmap->opacity);
    } else if (const auto* mask = std::get_if<MaskOp>(&op)) {
      canvas.drawMask(list.mask(*mask), mask->width, mask->height, mask->x + dx, mask->y + dy,
                      mask->premultiplied, moved(mask->area, dx, dy));
    }
  }
}

}  // namespace gui::render
