// Drawing into a frame in physical pixels, clipped to the area being
// repainted. Controls give logical rectangles; the canvas maps them with the
// display's scale factor.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/core/bitmap.h"
#include "framework/core/geometry.h"
#include "framework/core/types.h"

namespace gui::render {

class Canvas {
 public:
  Canvas(Bitmap& target, double scale, const PixelRect& clip)
      : target_(target), scale_(scale), clip_(intersect(clip, target.bounds())) {}
  // Writes out a uniform area still held back (see below).
  ~Canvas() { writeUniform(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  double scale() const { return scale_; }
  const PixelRect& clip() const { return clip_; }
  PixelRect toDevice(const TRectF& logical) const { return toPixels(logical, scale_); }

  // Replaces the clipped area with one premultiplied pixel value.
  void clear(uint32_t premultiplied);
  void fillRect(const PixelRect& area, TAlphaColor color, float opacity);
  // Draws a premultiplied bitmap with its top-left corner at (x, y).
  void drawBitmap(const Bitmap& source, int x, int y, float opacity);
  // Draws a coverage mask (one byte a pixel) in a colour, within `bounds`.
  void drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                uint32_t premultiplied, const PixelRect& bounds);

 private:
  Bitmap& target_;
  double scale_;
  PixelRect clip_;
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
