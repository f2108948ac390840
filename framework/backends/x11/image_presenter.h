// The presenter for servers without Render: each repaint is rasterised into
// a bitmap of its area, sent into a pixmap (through shared memory when the
// area is small and the server can read it) and copied to the window.
#pragma once

#include <memory>

#include "framework/backends/x11/presenter.h"
#include "framework/backends/x11/shm_image.h"
#include "framework/base/bitmap.h"

namespace gui::backends::x11 {

class ImagePresenter final : public Presenter {
 public:
  ImagePresenter(Display* display, Drawable target, const WindowVisual& visual, bool sharedMemory);
  ~ImagePresenter() override;
  ImagePresenter(const ImagePresenter&) = delete;
  ImagePresenter& operator=(const ImagePresenter&) = delete;

  void present(const DisplayList& list) override;
  bool onEvent(const XEvent& event) override { return shared_ && shared_->onEvent(event); }

 private:
  void rasterise(const DisplayList& list);
  void send(Pixmap target, const PixelRect& area, bool small);
  bool sharedImageFits(const PixelRect& area);
  Pixmap scratchFor(const PixelRect& area);

  Display* display_;
  Drawable target_;  // the window, or any drawable of its depth
  WindowVisual visual_;
  GC gc_;
  bool sharedMemory_;
  Bitmap tile_;            // the latest repaint's pixels, kept only while small
  Pixmap scratch_ = None;  // kept for the small areas of animation ticks
  int scratchWidth_ = 0, scratchHeight_ = 0;
  std::unique_ptr<ShmImage> shared_;
};

}  // namespace gui::backends::x11
