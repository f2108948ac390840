// What controls draw on. A painter works in physical pixels inside a clip
// (the area being repainted); controls give logical rectangles and map them
// with the display's scale factor. The canvas rasterises the calls at once;
// the display list records them for a backend to carry out where it is
// cheapest.
#pragma once

#include <cstdint>

#include "framework/base/bitmap.h"
#include "framework/base/color.h"
#include "framework/base/geometry.h"

namespace gui::render {

class Painter {
 public:
  Painter(double scale, const PixelRect& clip) : scale_(scale), clip_(clip) {}
  virtual ~Painter() = default;
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  double scale() const { return scale_; }
  const PixelRect& clip() const { return clip_; }
  PixelRect toDevice(const TRectF& logical) const { return toPixels(logical, scale_); }

  // Replaces the clipped area with one premultiplied pixel value.
  virtual void clear(uint32_t premultiplied) = 0;
  virtual void fillRect(const PixelRect& area, TAlphaColor color, float opacity) = 0;
  // Draws a picture with its top-left corner at (x, y). A painter may keep
  // it: a display list refers to it until the list is carried out.
  virtual void drawBitmap(const FrozenBitmap& source, int x, int y, float opacity) = 0;
  // Draws a coverage mask (one byte a pixel) in a colour, within `bounds`.
  virtual void drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                        uint32_t premultiplied, const PixelRect& bounds) = 0;

 private:
  double scale_;
  PixelRect clip_;
};

}  // namespace gui::render
