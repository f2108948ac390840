// The cheapest client that shows what the overlay shows, for x11_bench.py to
// measure the overlay against: one ARGB override-redirect window of the
// given size whose background pixel is the dimming layer (so the server
// paints the first frame as it maps the window, and nothing is sent for it),
// then, 60 times a second, one 200 x 200 picture composited at a changing
// opacity into a kept pixmap filled with the dim and copied to the window,
// as an animation tick of the overlay does. A button press ends it with 0.
//
// Usage: minimal_x11 WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPicture = 200;
constexpr uint32_t kDimAlpha = 179;  // black at 70 %, premultiplied: only the alpha is set
constexpr double kFadeSeconds = 2;

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Visual* argbVisual(Display* display) {
  XVisualInfo wanted{};
  wanted.screen = DefaultScreen(display);
  wanted.depth = 32;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* infos = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask,
                                      &wanted, &count);
  Visual* found = nullptr;
  for (int i = 0; i < count && !found; ++i) {
    const XRenderPictFormat* format = XRenderFindVisualFormat(display, infos[i].visual);
    if (format && format->direct.alphaMask != 0)
      found = infos[i].visual;
  }
  if (infos)
    XFree(infos);
  return found;
}

// A picture standing in for the logo: opaque, with a gradient so that the
// server cannot treat it as a solid.
Picture uploadPicture(Display* display, Window window, const XRenderPictFormat* argb) {
  std::vector<uint32_t> pixels(size_t(kPicture) * kPicture);
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x)
      pixels[size_t(y) * kPicture + size_t(x)] = 0xff000000u | uint32_t(x) << 16 | uint32_t(y);
  const Pixmap pixmap = XCreatePixmap(display, window, kPicture, kPicture, 32);
  XImage image{};
  image.width = image.height = kPicture;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(pixels.data());
  image.byte_order = LSBFirst;
  image.bitmap_unit = image.bitmap_pad = image.bits_per_pixel = 32;
  image.bitmap_bit_order = LSBFirst;
  image.depth = 32;
  image.bytes_per_line = kPicture * 4;
  XInitImage(&image);
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, &image, 0, 0, 0, 0, kPicture, kPicture);
  XFreeGC(display, gc);
  return XRenderCreatePicture(display, pixmap, argb, 0, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc == 3 ? std::atoi(argv[1]) : 0, height = argc == 3 ? std::atoi(argv[2]) : 0;
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: minimal_x11 WIDTH HEIGHT\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "minimal_x11: cannot open the display\n");
    return 1;
  }
  Visual* visual = argbVisual(display);
  if (!visual) {
    std::fprintf(stderr, "minimal_x11: no ARGB visual\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = kDimAlpha << 24;
  attributes.border_pixel = 0;
  attributes.override_redirect = True;
  attributes.colormap = XCreateColormap(display, root, visual, AllocNone);
  attributes.event_mask = ButtonPressMask;
  const Window window = XCreateWindow(
      display, root, 0, 0, unsigned(width), unsigned(height), 0, 32, InputOutput, visual,
      CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWColormap | CWEventMask, &attributes);
  XMapWindow(display, window);
  XFlush(display);

  const XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
  const XRenderPictFormat* argb = XRenderFindStandardFormat(display, PictStandardARGB32);
  const XRenderPictFormat* a8 = XRenderFindStandardFormat(display, PictStandardA8);
  const Picture picture = uploadPicture(display, window, argb);
  const Pixmap scratch = XCreatePixmap(display, window, kPicture, kPicture, 32);
  const Picture scratchPicture = XRenderCreatePicture(display, scratch, format, 0, nullptr);
  const Pixmap maskPixmap = XCreatePixmap(display, window, 1, 1, 8);
  XRenderPictureAttributes repeat{};
  repeat.repeat = RepeatNormal;
  const Picture mask = XRenderCreatePicture(display, maskPixmap, a8, CPRepeat, &repeat);
  XGCValues values{};
  values.graphics_exposures = False;
  const GC gc = XCreateGC(display, window, GCGraphicsExposures, &values);
  const int x = (width - kPicture) / 2, y = (height - kPicture) / 2;
  const XRenderColor dim{0, 0, 0, uint16_t(kDimAlpha * 257)};

  const double start = now();
  double next = start;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ButtonPress) {
        XCloseDisplay(display);
        return 0;
      }
    }
    const double wait = next - now();
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (wait > 0 && poll(&fd, 1, int(wait * 1000 + 0.999)) > 0)
      continue;
    if (now() < next)
      continue;
    next += 1.0 / 60;
    const double phase = (now() - start) / kFadeSeconds;
    const XRenderColor opacity{0, 0, 0, uint16_t((phase - double(int64_t(phase))) * 65535)};
    XRenderFillRectangle(display, PictOpSrc, mask, &opacity, 0, 0, 1, 1);
    XRenderFillRectangle(display, PictOpSrc, scratchPicture, &dim, 0, 0, kPicture, kPicture);
    XRenderComposite(display, PictOpOver, picture, mask, scratchPicture, 0, 0, 0, 0, 0, 0, kPicture,
                     kPicture);
    XCopyArea(display, scratch, window, gc, 0, 0, kPicture, kPicture, x, y);
    XFlush(display);
  }
}
