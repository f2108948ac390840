// Puts finished frames on a window: the whole frame through the socket, the
// small rectangles of animation ticks through shared memory where it can.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "framework/core/bitmap.h"
#include "framework/platform/x11/shm_image.h"

namespace gui::platform::x11 {

class Presenter {
 public:
  // `sharedMemory`: the server offers MIT-SHM on this machine.
  Presenter(Display* display, ::Window window, Visual* visual, bool sharedMemory);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Draws the `dirty` part of `frame` at the same place in the window.
  void present(const Bitmap& frame, const PixelRect& dirty);
  // Takes the events the presenter waits for; false for any other.
  bool onEvent(const XEvent& event) { return shared_ && shared_->onEvent(event); }

 private:
  bool sharedImageFits(const PixelRect& area);
  void putDirect(const Bitmap& frame, const PixelRect& area);

  Display* display_;
  ::Window window_;
  Visual* visual_;
  GC gc_;
  bool sharedMemory_;
  std::unique_ptr<ShmImage> shared_;
};

}  // namespace gui::platform::x11
