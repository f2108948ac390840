// Recording a repaint as a display list, and carrying one out on a canvas.
#pragma once

#include "framework/base/display_list.h"
#include "framework/render/painter.h"

namespace gui::render {

class Canvas;

// Records painting into a display list. Bitmaps are kept by reference, so
// the list is good until the controls that drew change their pictures.
class Recorder final : public Painter {
 public:
  Recorder(DisplayList& list, double scale) : Painter(scale, list.area), list_(list) {}

  void clear(uint32_t premultiplied) override;
  void fillRect(const PixelRect& area, TAlphaColor color, float opacity) override;
  void drawBitmap(const Bitmap& source, int x, int y, float opacity) override;
  void drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                uint32_t premultiplied, const PixelRect& bounds) override;

 private:
  DisplayList& list_;
};

// Draws a list onto a canvas whose pixel (0, 0) is the window's `origin`,
// exactly as painting straight onto it would have.
void replay(const DisplayList& list, Canvas& canvas, int originX = 0, int originY = 0);

}  // namespace gui::render
