// Shows a frame surface through a layered window with per-pixel alpha: the
// desktop shows through wherever the frame's alpha is below 255.
#pragma once

#include <windows.h>

#include "framework/backends/win32/frame_surface.h"
#include "framework/base/geometry.h"

namespace gui::backends::win32 {

class LayeredPresenter {
 public:
  LayeredPresenter();

  // `dirty` null: the whole surface changed. Throws PlatformError.
  void present(HWND window, const FrameSurface& surface, const PixelRect* dirty) const;

 private:
  using UpdateIndirect = decltype(UpdateLayeredWindowIndirect);
  UpdateIndirect* updateIndirect_;  // null before Windows Vista
};

}  // namespace gui::backends::win32
