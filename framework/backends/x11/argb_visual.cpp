#include "framework/backends/x11/argb_visual.h"

#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {
namespace {

bool hasAlpha(Display* display, Visual* visual) {
  const XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
  return format && format->type == PictTypeDirect && format->direct.alphaMask != 0;
}

// A server may offer several 32-bit visuals, not all with alpha, so each one
// is asked rather than the first match taken. Without Render none has alpha.
Visual* findArgbVisual(Display* display, int screen) {
  int event = 0, error = 0;
  if (!XRenderQueryExtension(display, &event, &error))
    return nullptr;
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
  return found;
}

}  // namespace

WindowVisual chooseVisual(Display* display, int screen) {
  if (Visual* argb = findArgbVisual(display, screen))
    return {argb, 32, true};
  return {DefaultVisual(display, screen), DefaultDepth(display, screen), false};
}

}  // namespace gui::backends::x11
