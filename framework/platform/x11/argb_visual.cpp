#include "framework/platform/x11/argb_visual.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include "framework/core/errors.h"

namespace gui::platform::x11 {
namespace {

bool hasAlpha(Display* display, Visual* visual) {
  const XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
  return format && format->type == PictTypeDirect && format->direct.alphaMask != 0;
}

}  // namespace

Visual* findArgbVisual(Display* display, int screen) {
  // A server may offer several 32-bit visuals, not all with alpha, so each
  // one is asked rather than the first match taken.
  XVisualInfo wanted{};
  wanted.screen = screen;
  wanted.depth = 32;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* infos = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask,
                                      &wanted, &count);
  Visual* found = nullptr;
  for (int i = 0; i < count && !found; ++i) {
    if (hasAlpha(display, infos[i].visual))
      found = infos[i].visual;
  }
  if (infos)
    XFree(infos);
  if (!found)
    throw PlatformError("the X server offers no 32-bit visual with an alpha channel");
  return found;
}

}  // namespace gui::platform::x11
