/*
 * Hands a frame surface to UpdateLayeredWindowIndirect where user32 has it, and otherwise to
 * UpdateLayeredWindow, which takes no dirty rectangle and so gets the whole surface. The function
 * is looked up once, in the constructor, and a failed update by either way throws.
 */
#include "framework/backends/win32/layered_presenter.h"

#include "framework/backends/win32/system_library.h"
#include "framework/base/errors.h"

namespace gui::backends::win32 {

LayeredPresenter::LayeredPresenter()
    : updateIndirect_(findFunction<UpdateIndirect>(user32(), "UpdateLayeredWindowIndirect")) {}

void LayeredPresenter::present(HWND window, const FrameSurface& surface,
                               const PixelRect* dirty) const {
  SIZE size = surface.size();
  POINT origin{0, 0};
  // The constant alpha of 255 leaves the blending to each pixel's own alpha, and AC_SRC_ALPHA
  // expects colours already premultiplied by it.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  BOOL done;
  if (updateIndirect_) {
    // With a dirty rectangle the system copies only that part of the surface
    // into the window, which keeps each animation tick small.
    RECT changed{};
    if (dirty)
      changed = {dirty->x, dirty->y, dirty->right(), dirty->bottom()};
    // The zeroed pptDst keeps the window where it is, while psize gives it the surface's size.
    UPDATELAYEREDWINDOWINFO info{};
    info.cbSize = sizeof(info);
    info.psize = &size;
    info.hdcSrc = surface.dc();
    info.pptSrc = &origin;
    info.pblend = &blend;
    info.dwFlags = ULW_ALPHA;
    info.prcDirty = dirty ? &changed : nullptr;
    done = updateIndirect_(window, &info);
  } else {
    done = UpdateLayeredWindow(window, nullptr, nullptr, &size, surface.dc(), &origin, 0, &blend,
                               ULW_ALPHA);
  }
  if (!done)
    throw PlatformError("cannot update the transparent window");
}

}  // namespace gui::backends::win32
