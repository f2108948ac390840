// Puts repaints on a window without a buffer of the window's size. The
// uniform dim under everything is one pixel stretched over the window by
// viewporter (a single-pixel buffer, or a 2 x 2 shm buffer shown through a
// 1 x 1 source where that is not offered: a 1 x 1 shm buffer comes out
// short when wlroots' software renderer stretches it). What is drawn over
// the dim goes into a few synchronized subsurfaces, one for each group of
// parts lying close together (the logo with its caption, the "X" in the
// corner), each covering only its group's box: the window's mostly
// transparent middle is in no buffer. Frames go out one at a time, paced
// by frame callbacks, each in one commit of the window's surface, so every
// frame is seen whole.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <memory>
#include <optional>
#include <vector>

#include "framework/backends/wayland/connection.h"
#include "framework/backends/wayland/part_surface.h"
#include "framework/backends/wayland/shm_buffer.h"
#include "framework/base/display_list.h"

struct wp_viewport;

namespace gui::backends::wayland {

class Presenter {
 public:
  // `surface` is the window's; the presenter adds the parts' subsurfaces.
  Presenter(const Globals& globals, wl_surface* surface);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The window's size in logical units and physical pixels per unit, as
  // the compositor last configured it; nothing is shown before.
  void setGeometry(int logicalWidth, int logicalHeight, double scale);
  // Takes a repaint drawn at `scale`, shown with the next frame. False when
  // a repaint of part of the window cannot be shown on its own (the dim
  // changed, something is drawn outside the parts' boxes, or it was drawn
  // at another scale): the window needs a whole repaint then.
  bool present(const DisplayList& list, double scale);
  // Sends what is waiting, unless the compositor is still showing the
  // previous frame.
  void flush();
  bool hasFrame() const { return dim_.has_value(); }
  bool framePending() const { return frame_ != nullptr; }
  // What was repainted while every buffer was still with the compositor,
  // once one is back (the window has it painted again); else empty.
  PixelRect missed();

 private:
  static void onFrameDone(void* data, wl_callback* callback, uint32_t);
  static const wl_callback_listener kFrameListener;

  void setDim(uint32_t premultiplied);
  wl_buffer* makeDimBuffer(uint32_t premultiplied);
  void releaseDim();
  void placeParts(const DisplayList& list, size_t firstPart);
  PixelRect snapped(const PixelRect& bounds) const;
  bool inParts(const DisplayList& list, size_t firstPart) const;
  void drawParts(const DisplayList& list, size_t firstPart, const PixelRect& area);

  const Globals& globals_;
  wl_surface* surface_;
  wp_viewport* viewport_;

  bool configured_ = false;  // nothing may be attached before the first configure
  int logicalWidth_ = 1, logicalHeight_ = 1;
  double scale_ = 1;
  bool sizeChanged_ = true;
  int drawnWidth_ = 0, drawnHeight_ = 0;  // the window size of the latest whole repaint
  // The scale it was drawn at, which places the parts: the first frame is
  // drawn before the configure that brings the scale here comes.
  double drawnScale_ = 1;

  std::optional<uint32_t> dim_;  // none until the first whole repaint
  wl_buffer* dimBuffer_ = nullptr;
  std::unique_ptr<ShmBuffer> dimPixels_;  // behind dimBuffer_ without single-pixel buffers
  bool dimChanged_ = false;

  // Made as groups are first needed, then kept: taking a subsurface away
  // unmaps it at once, outside any frame; one not needed shows nothing.
  std::vector<std::unique_ptr<PartSurface>> parts_;

  wl_callback* frame_ = nullptr;  // the frame the compositor has not yet shown
};

}  // namespace gui::backends::wayland
