// Puts recorded repaints on a window, each in one step: the repaint is
// composed off screen and copied to the window with a single request, so
// neither the compositing manager nor a screenshot ever sees half of it.
#pragma once

#include <memory>
#include <optional>

#include "framework/backends/x11/argb_visual.h"
#include "framework/backends/x11/xlib.h"
#include "framework/base/display_list.h"

namespace gui::backends::x11 {

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void present(const DisplayList& list) = 0;
  // A window's first frame can come in two steps the server takes at once:
  // its clear as the window's background, which the server paints as it
  // maps the window, then the rest drawn straight onto the window. The
  // background pixel for `list`, or nothing when it does not begin with a
  // clear of the whole window or this presenter cannot draw the rest so.
  virtual std::optional<unsigned long> background(const DisplayList&) const { return std::nullopt; }
  // Draws what `list` puts over its clear straight onto the mapped window.
  virtual void presentOverBackground(const DisplayList&) {}
  // Takes the events the presenter waits for; false for any other.
  virtual bool onEvent(const XEvent&) { return false; }
};

// Composes on the server with Render where it can: uniform areas stay fill
// requests, pictures are sent once and kept there. Without Render, repaints
// are rasterised here and sent as pixels. `sharedMemory`: the server offers
// MIT-SHM on this machine.
std::unique_ptr<Presenter> createPresenter(Display* display, Drawable target,
                                           const WindowVisual& visual, bool sharedMemory);

// Animation ticks compose in an off-screen pixmap kept from one tick to the
// next; a larger repaint (the first frame, a resize) gets one of its own,
// freed once it has been copied, and its pixels are not kept here either.
constexpr int64_t kScratchKeptPixels = int64_t(512) * 512;
inline bool keptScratch(const PixelRect& area) {
  return int64_t(area.width) * area.height <= kScratchKeptPixels;
}

// A GC for copying repaints to the window. A copy from a pixmap loses
// nothing, so it asks for no GraphicsExpose or NoExpose events, which would
// wake the program after every animation tick.
GC copyGc(Display* display, Drawable target);

// A bitmap's pixels as an image Xlib can send, without copying them: 32 bits
// a pixel in the host's order, of which a 24-bit visual takes the colour.
XImage wrapPixels(const Bitmap& bitmap, int depth);

}  // namespace gui::backends::x11
