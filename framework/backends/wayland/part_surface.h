// One synchronized subsurface of a window, over one group of the parts
// drawn above the dim (the logo with its caption, the "X" button), in shm
// buffers of just that box, reused once the compositor releases them. Only
// the areas something is drawn in are rasterised, straight into the buffer:
// the rest of it stays the zero pages the kernel gave it, which cost no
// memory. Its commits wait for the window's, so a frame is seen whole.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <memory>
#include <vector>

#include "framework/backends/wayland/connection.h"
#include "framework/backends/wayland/shm_buffer.h"
#include "framework/base/display_list.h"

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
  // In box coordinates: what changed since the buffer was last drawn, and
  // where it may hold anything but transparency.
  struct Buffer {
    std::unique_ptr<ShmBuffer> pixels;
    std::vector<PixelRect> stale, painted;
  };
  Buffer* backBuffer(const PixelRect& redrawn);
  void drawRegion(const DisplayList& list, size_t firstPart, const PixelRect& region, Buffer& into);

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
  PixelRect missed_;             // drawn with no buffer to draw in, window coordinates
  // Kept between frames, so that drawing one allocates nothing.
  std::vector<PixelRect> regions_;
  DisplayList regionList_;
};

}  // namespace gui::backends::wayland
