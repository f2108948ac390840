// Recording a repaint as a display list.
#pragma once

#include "framework/base/display_list.h"
#include "framework/render/painter.h"

namespace gui::render {

// Records painting into a display list, which shares the pictures drawn.
class Recorder final : public Painter {
 public:
  Recorder(DisplayList& list, double scale) : Painter(scale, list.area), list_(list) {}

  void clear(uint32_t premultiplied) override;
  void fillRect(const PixelRect& area, TAlphaColor color, float opacity) override;
  void drawBitmap(const FrozenBitmap& source, int x, int y, float opacity) override;
  void drawMask(const uint8_t* coverage, int width, int height, int x, int y,
                uint32_t premultiplied, const PixelRect& bounds) override;

 private:
  DisplayList& list_;
};

}  // namespace gui::render
