/*
 * Picks how a window's repaints are drawn, by Render on the server or as pixels sent from here,
 * and sets up the GC and the XImage wrapper used to hand them to Xlib.
 */
#include "framework/backends/x11/presenter.h"

#include <bit>

#include "framework/backends/x11/image_presenter.h"
#include "framework/backends/x11/render_presenter.h"
#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {
namespace {

// The window's picture format, when Render can draw on it with what the
// render presenter needs: solid fills as sources (Render 0.10), alpha masks
// and ARGB pictures.
const XRenderPictFormat* renderFormat(Display* display, Visual* visual) {
  int event = 0, error = 0, major = 0, minor = 0;
  // The version is asked for once the extension is known to exist: 0.10 and 1.0 pass, 0.9 does
  // not.
  if (!XRenderQueryExtension(display, &event, &error) ||
      !XRenderQueryVersion(display, &major, &minor) || (major == 0 && minor < 10))
    return nullptr;
  if (!XRenderFindStandardFormat(display, PictStandardARGB32) ||
      !XRenderFindStandardFormat(display, PictStandardA8))
    return nullptr;
  // Null for a visual Render has no format for, which sends createPresenter to the image presenter
  // just as a missing extension does.
  return XRenderFindVisualFormat(display, visual);
}

}  // namespace

std::unique_ptr<Presenter> createPresenter(Display* display, Drawable target,
                                           const WindowVisual& visual, bool sharedMemory) {
  if (const XRenderPictFormat* format = renderFormat(display, visual.visual))
    return std::make_unique<RenderPresenter>(display, target, visual, format);
  return std::make_unique<ImagePresenter>(display, target, visual, sharedMemory);
}

GC copyGc(Display* display, Drawable target) {
  XGCValues values{};
  values.graphics_exposures = False;
  return XCreateGC(display, target, GCGraphicsExposures, &values);
}

XImage wrapPixels(const Bitmap& bitmap, int depth) {
  XImage image{};
  image.width = bitmap.width();
  image.height = bitmap.height();
  image.format = ZPixmap;
  // The image borrows the bitmap's pixels: the bitmap must outlive it, and XDestroyImage, which
  // frees the data, must not be called on it.
  image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(bitmap.data()));
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = depth;
  image.bytes_per_line = bitmap.width() * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xff0000;
  image.green_mask = 0x00ff00;
  image.blue_mask = 0x0000ff;
  // Comes after the fields above, since Xlib picks the image's pixel functions from them.
  XInitImage(&image);
  return image;
}

}  // namespace gui::backends::x11
