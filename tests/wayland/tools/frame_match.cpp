// Compares screenshots of the overlay under a compositor with what the
// headless backend draws. The overlay is drawn headless at the output's
// size and scale and laid over the background colour; each screenshot (a
// binary PPM of the whole output, as grim writes it) is matched with the
// logo opacity that fits it best, and then must agree with that drawing
// everywhere in the window, to within a small tolerance.
//
// Usage: frame_match WIDTH HEIGHT SCALE R,G,B SHOT.ppm...
// Prints one line per screenshot; exits 0 when every one agrees.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "framework/render/pixel_ops.h"
#include "tests/support/overlay_fit.h"

using namespace gui;

namespace {

constexpr int kTolerance = 2;

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool readPpm(const char* path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  if (!(in >> magic >> shot.width >> shot.height >> maximum) || magic != "P6" || maximum != 255)
    return false;
  in.get();
  shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return shot.rgb.size() >= size_t(shot.width) * shot.height * 3;
}

}  // namespace

int main(int argc, char** argv) {
  int r = 0, g = 0, b = 0;
  if (argc < 6 || std::sscanf(argv[4], "%d,%d,%d", &r, &g, &b) != 3) {
    std::fprintf(stderr, "usage: frame_match WIDTH HEIGHT SCALE R,G,B SHOT.ppm...\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const double scale = std::atof(argv[3]);
  const uint32_t background = packPixel(255, uint32_t(r), uint32_t(g), uint32_t(b));

  testing_support::OverlayFit overlay(width, height, scale);
  const PixelRect window = overlay.window();
  bool agreed = true;
  std::set<int> opacities;
  for (int i = 5; i < argc; ++i) {
    Shot shot;
    if (!readPpm(argv[i], shot) || shot.width < window.width || shot.height < window.height) {
      std::fprintf(stderr, "frame_match: %s is no screenshot of the output\n", argv[i]);
      return 2;
    }
    const testing_support::Fit fit = overlay.fit([&](int x, int y, uint32_t drawn) {
      const uint32_t want = render::over(background, drawn);
      const unsigned char* seen = shot.at(x, y);
      return std::max({std::abs(seen[0] - int(redOf(want))), std::abs(seen[1] - int(greenOf(want))),
                       std::abs(seen[2] - int(blueOf(want)))});
    });
    std::printf("%s: logo opacity %d/255, largest difference %d at (%d, %d)\n", argv[i],
                fit.opacity, fit.difference, fit.x, fit.y);
    agreed = agreed && fit.difference <= kTolerance;
    opacities.insert(fit.opacity);
  }
  std::printf("%zu opacities seen\n", opacities.size());
  return agreed ? 0 : 1;
}
