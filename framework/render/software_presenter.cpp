#include "framework/render/software_presenter.h"

#include "framework/render/canvas.h"

namespace gui::render {
namespace {

PixelRect moved(const PixelRect& r, int dx, int dy) {
  return {r.x + dx, r.y + dy, r.width, r.height};
}

}  // namespace

void rasterise(const DisplayList& list, Bitmap& memory, int originX, int originY) {
  const int dx = -originX, dy = -originY;
  Canvas canvas(memory, 1.0, moved(list.area, dx, dy));
  for (const DrawOp& op : list.ops) {
    if (const auto* clear = std::get_if<ClearOp>(&op)) {
      canvas.clear(clear->premultiplied);
    } else if (const auto* fill = std::get_if<FillOp>(&op)) {
      canvas.fill(moved(fill->area, dx, dy), fill->premultiplied);
    } else if (const auto* bitmap = std::get_if<BitmapOp>(&op)) {
      canvas.blend(*bitmap->source, bitmap->x + dx, bitmap->y + dy, bitmap->opacity);
    } else if (const auto* mask = std::get_if<MaskOp>(&op)) {
      canvas.drawMask(list.mask(*mask), mask->width, mask->height, mask->x + dx, mask->y + dy,
                      mask->premultiplied, moved(mask->area, dx, dy));
    }
  }
}

}  // namespace gui::render
