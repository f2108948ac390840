// Compares what the composited screen shows with what the software canvas
// draws. The overlay is drawn headless at the screen's size and scale and
// laid over the desktop's colour as a compositing manager lays it; each
// picture of the screen (one request, so one moment of the fade) is matched
// with the logo opacity that fits it best, and then must agree with that
// drawing everywhere in the window, to within a small tolerance.
//
// Usage: overlay_match WIDTH HEIGHT SCALE R,G,B PICTURES INTERVAL-SECONDS
// Prints one line per picture; exits 0 when every picture agrees.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "framework/render/pixel_ops.h"
#include "tests/support/overlay_fit.h"
// Last: Xlib's macros (None among them) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace gui;

namespace {

constexpr int kTolerance = 2;

struct Rgb {
  int r, g, b;
};

// The window's premultiplied pixel over the opaque desktop, rounded as
// Render rounds.
Rgb overDesktop(uint32_t window, const Rgb& desktop) {
  const uint32_t under =
      packPixel(255, uint32_t(desktop.r), uint32_t(desktop.g), uint32_t(desktop.b));
  const uint32_t out = render::over(under, window);
  return {redOf(out), greenOf(out), blueOf(out)};
}

int difference(XImage* shot, int x, int y, uint32_t window, const Rgb& desktop) {
  const uint32_t seen =
      reinterpret_cast<const uint32_t*>(shot->data + size_t(y) * shot->bytes_per_line)[x];
  const Rgb want = overDesktop(window, desktop);
  return std::max({std::abs(int(redOf(seen)) - want.r), std::abs(int(greenOf(seen)) - want.g),
                   std::abs(int(blueOf(seen)) - want.b)});
}

void sleepFor(double seconds) {
  timespec t{time_t(seconds), long((seconds - time_t(seconds)) * 1e9)};
  nanosleep(&t, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: overlay_match WIDTH HEIGHT SCALE R,G,B PICTURES INTERVAL\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const double scale = std::atof(argv[3]);
  Rgb desktop{};
  if (std::sscanf(argv[4], "%d,%d,%d", &desktop.r, &desktop.g, &desktop.b) != 3) {
    std::fprintf(stderr, "overlay_match: not a colour: %s\n", argv[4]);
    return 2;
  }
  const int pictures = std::atoi(argv[5]);
  const double interval = std::atof(argv[6]);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "overlay_match: cannot open the display\n");
    return 2;
  }
  testing_support::OverlayFit overlay(width, height, scale);
  const PixelRect window = overlay.window();

  bool agreed = true;
  std::set<int> opacities;
  for (int i = 0; i < pictures; ++i) {
    if (i > 0)
      sleepFor(interval);
    XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(window.width),
                             unsigned(window.height), AllPlanes, ZPixmap);
    if (!shot || shot->bits_per_pixel != 32) {
      std::fprintf(stderr, "overlay_match: cannot read the screen as 32-bit pixels\n");
      return 2;
    }
    const testing_support::Fit fit = overlay.fit(
        [&](int x, int y, uint32_t drawn) { return difference(shot, x, y, drawn, desktop); });
    std::printf("picture %d: logo opacity %d/255, largest difference %d at (%d, %d)\n", i,
                fit.opacity, fit.difference, fit.x, fit.y);
    agreed = agreed && fit.difference <= kTolerance;
    opacities.insert(fit.opacity);
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  std::printf("%zu opacities seen\n", opacities.size());
  return agreed ? 0 : 1;
}
