// A repaint as data: what the controls drew into one area of a window, in
// order, in the window's physical pixels. A backend carries it out where it
// is cheapest: rasterised into memory (render/software_presenter.h), or as
// operations on the display server, where a uniform area stays one request
// and a picture already there is not sent again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/base/geometry.h"

namespace gui {

// Every operation below lies inside the list's area; `area` is the part of
// the window it touches.
struct ClearOp {  // the whole area becomes one value
  uint32_t premultiplied;
};
struct FillOp {  // a colour over what is there
  PixelRect area;
  uint32_t premultiplied;
};
struct BitmapOp {  // a picture at an opacity, over what is there
  PixelRect area;
  FrozenBitmap source;
  int x, y;         // where the source's top-left corner goes
  uint8_t opacity;  // 255: opaque
};
struct MaskOp {  // a colour through a coverage mask, over what is there
  PixelRect area;
  int x, y, width, height;  // where the mask lies
  uint32_t premultiplied;
  size_t offset;  // of the mask's first byte in DisplayList::coverage
};
using DrawOp = std::variant<ClearOp, FillOp, BitmapOp, MaskOp>;

// Where an operation lies: which recording of a list, and its index there.
struct RecordedOp {
  uint64_t recording = 0;
  size_t index = 0;
};

struct DisplayList {
  int windowWidth = 0, windowHeight = 0;  // the window's whole size
  PixelRect area;                         // what this repaint covers, always inside the window
  std::vector<DrawOp> ops;
  std::vector<uint8_t> coverage;  // the masks' bytes, row by row
  // Unique to each reset among all lists, so that a place noted in one
  // recording is never taken for a place in another.
  uint64_t recording = 0;

  // Empties the list for a new repaint, keeping its storage.
  void reset(int width, int height, const PixelRect& repainted);
  bool coversWindow() const { return area == PixelRect{0, 0, windowWidth, windowHeight}; }
  const uint8_t* mask(const MaskOp& op) const { return coverage.data() + op.offset; }
};

}  // namespace gui
