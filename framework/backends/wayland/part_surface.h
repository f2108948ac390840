// One synchronized subsurface of a window, over one group of the parts
// drawn above the dim (the logo with its caption, the "X" button), in shm
// buffers of just that box, reused once the compositor releases them. Only
// the areas something is drawn in are rasterised, straight into the buffer:
// the rest of it stays the zero pages the kernel gave it, which cost no
// memory. A picture drawn again where a buffer already holds it over
// transparency (the logo as it fades) has only its pixels that are not
// transparent written, and damaged. Its commits wait for the window's, so a
// frame is seen whole.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <memory>
#include <vector>

#include "framework/backends/wayland/connection.h"
#include "framework/backends/wayland/shm_buffer.h"
#include "framework/base/display_list.h"
#include "framework/render/picture_runs.h"

struct wp_viewport;

namespace gui::backends::wayland {

class PartSurface {
 public:
  PartSurface(const Globals& globals, wl_surface* window);
  ~PartSurface();
  PartSurface(const PartSurface&) = delete;
  PartSurface& operator=(const PartSurface&) = delete;

  // The box in the window's physical pixels, in whole logical units;
  // empty shows nothing. A new box, or `force`, starts over with
  // transparent buffers.
  void place(const PixelRect& box, bool force);
  const PixelRect& box() const { return box_; }
  // Draws `area` (window pixels, inside the box) of the list's ops from
  // `firstPart` on, over transparency, into the buffer of the next frame.
  void draw(const DisplayList& list, size_t firstPart, const PixelRect& area);
  // What was drawn while every buffer was still with the compositor, once
  // one is back (window pixels); else empty.
  PixelRect missed();
  bool changed() const { return boxChanged_ || (back_ && !damage_.empty()); }
  // Hands the next frame's buffer over, placed at `scale` (the window's
  // as it is shown); shown with the window's commit.
  void commit(double scale);

 private:
  // A region that holds one picture over transparency and nothing else,
  // in box coordinates.
  struct Picture {
    PixelRect region;
    FrozenBitmap source;
    int x, y;
  };
  // In box coordinates: what changed since the buffer was last drawn, where
  // it may hold anything but transparency, and its regions of one picture.
  struct Buffer {
    std::unique_ptr<ShmBuffer> pixels;
    std::vector<PixelRect> stale, painted;
    std::vector<Picture> pictures;
  };
  Buffer* backBuffer(const PixelRect& redrawn);
  // Whether `region` of the buffer holds the op's picture over transparency.
  bool holds(const Buffer& buffer, const PixelRect& region, const BitmapOp& op) const;
  // Each returns the part of the buffer it changed, in box coordinates.
  // `picture` is the region's one op when that is a picture, else null.
  PixelRect drawRegion(const DisplayList& list, size_t firstPart, const PixelRect& region,
                       const BitmapOp* picture, Buffer& into);
  PixelRect drawPictureAgain(const BitmapOp& op, const PixelRect& region, Buffer& into);
  render::PictureRuns& runsOf(const FrozenBitmap& source);

  const Globals& globals_;
  wl_surface* surface_;
  wl_subsurface* subsurface_;
  wp_viewport* viewport_;

  PixelRect box_;  // in the window's physical pixels
  bool boxChanged_ = false;
  std::vector<Buffer> buffers_;  // never more than two: pointers into it stay good
  Buffer* front_ = nullptr;      // the latest committed
  Buffer* back_ = nullptr;       // being drawn for the next frame
  PixelRect damage_;             // drawn in back_ since, in box coordinates
  // What changed since back_ was last drawn, left uncopied because it is
  // about to be drawn: damaged as far as it may differ from what is shown.
  // Filled and emptied within one draw.
  std::vector<PixelRect> skipped_;
  PixelRect missed_;  // drawn with no buffer to draw in, window coordinates
  // Kept between frames, so that drawing one allocates nothing.
  std::vector<PixelRect> regions_;
  DisplayList regionList_;
  // The runs of the picture drawn again, kept while it is drawn.
  FrozenBitmap runsSource_;
  std::unique_ptr<render::PictureRuns> runs_;
};

}  // namespace gui::backends::wayland
