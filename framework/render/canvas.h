// Drawing into a bitmap in physical pixels, clipped to the area being
// repainted.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/base/bitmap.h"
#include "framework/base/color.h"
#include "framework/base/geometry.h"
#include "framework/render/painter.h"

namespace gui::render {

class Canvas final : public Painter {
 public:
  Canvas(Bitmap& target, double scale, const PixelRect& clip)
      : Painter(scale, intersect(clip, target.bounds())), target_(target) {}
  // Writes out a uniform area still held back (see below).
  ~Canvas() override { writeUniform(); }

  void clear(uint32_t premultiplied) override;
  void fillRect(const PixelRect& area, TAlphaColor color, float opacity) override;
  void drawBitmap(const FrozenBitmap& source, int x, int y, float opacity) override;
  void drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                uint32_t premultiplied, const PixelRect& bounds) override;

  // The same, with colours premultiplied and opacities as 0..255 factors
  // already, as a display list holds them.
  void fill(const PixelRect& area, uint32_t premultiplied);
  void blend(const Bitmap& source, int x, int y, uint32_t factor);

 private:
  Bitmap& target_;
  void writeUniform();
  // Before anything else is drawn over it (or the canvas ends).
  void beginNonUniform();

  // Set while the whole clipped area is this one value. Until something
  // else is drawn it is not even written: clearing and then filling the whole
  // area, as every repaint of the overlay does, costs one pass of stores.
  std::optional<uint32_t> uniform_;
  bool uniformWritten_ = false;
};

}  // namespace gui::render
