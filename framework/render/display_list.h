// A repaint as data: what the controls drew into one area of a window, in
// order, in the window's physical pixels. A backend carries it out where it
// is cheapest: rasterised into a bitmap (replay onto a Canvas), or as
// operations on the display server, where a uniform area stays one request
// and a picture already there is not sent again.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "framework/core/bitmap.h"
#include "framework/core/color.h"
#include "framework/core/geometry.h"
#include "framework/render/painter.h"

namespace gui::render {

class Canvas;

// Every operation below lies inside the list's area; `area` is the part of
// the window it touches.
struct ClearOp {  // the whole area becomes one value
  uint32_t premultiplied;
};
struct FillOp {  // a colour at an opacity, over what is there
  PixelRect area;
  TAlphaColor color;
  float opacity;
};
struct BitmapOp {  // a premultiplied picture at an opacity, over what is there
  PixelRect area;
  const Bitmap* source;
  int x, y;  // where the source's top-left corner goes
  float opacity;
};
struct MaskOp {  // a colour through a coverage mask, over what is there
  PixelRect area;
  int x, y, width, height;  // where the mask lies
  uint32_t premultiplied;
  size_t offset;  // of the mask's first byte in DisplayList::coverage
};
using DrawOp = std::variant<ClearOp, FillOp, BitmapOp, MaskOp>;

struct DisplayList {
  int windowWidth = 0, windowHeight = 0;  // the window's whole size
  PixelRect area;                         // what this repaint covers
  std::vector<DrawOp> ops;
  std::vector<uint8_t> coverage;  // the masks' bytes, row by row

  // Empties the list for a new repaint, keeping its storage.
  void reset(int width, int height, const PixelRect& repainted);
  const uint8_t* mask(const MaskOp& op) const { return coverage.data() + op.offset; }
};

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
