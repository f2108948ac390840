// Compares screenshots of the overlay under a compositor with what the
// headless backend draws. The overlay is drawn headless at the output's
// size and scale and laid over the background colour; each screenshot (a
// binary PPM of the whole output, as grim writes it) is matched with the
// logo opacity that fits it best, and then must agree with that drawing
// everywhere in the window, to within a small tolerance.
//
// Usage: frame_match WIDTH HEIGHT SCALE R,G,B SHOT.ppm...
// Prints one line per screenshot; exits 0 when every one agrees.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "framework/backends/headless/backend.h"
#include "framework/program/framework.h"
#include "framework/render/pixel_ops.h"
#include "ui/ULoading.h"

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

// The largest difference over `area` between the screenshot and the
// drawing laid over the background.
int largestDifference(const Shot& shot, const Bitmap& drawn, const PixelRect& area,
                      uint32_t background, int* atX, int* atY) {
  int largest = 0;
  for (int y = area.y; y < area.bottom(); ++y) {
    for (int x = area.x; x < area.right(); ++x) {
      const uint32_t want = render::over(background, drawn.pixel(x, y));
      const unsigned char* seen = shot.at(x, y);
      const int d =
          std::max({std::abs(seen[0] - int(redOf(want))), std::abs(seen[1] - int(greenOf(want))),
                    std::abs(seen[2] - int(blueOf(want)))});
      if (d > largest) {
        largest = d;
        *atX = x;
        *atY = y;
      }
    }
  }
  return largest;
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

  backends::headless::HeadlessBackend backend(width, height, scale);
  Framework framework(backend);
  TFrmLoading form(nullptr);
  FrmLoading = &form;
  form.Show();
  form.PaintDirty();
  const Bitmap& drawn = backend.window()->screen();
  const PixelRect window = drawn.bounds();
  const PixelRect logo =
      intersect(coveringPixels(form.imglogosolucao->AbsoluteRect(), scale), window);

  bool agreed = true;
  std::set<int> opacities;
  for (int i = 5; i < argc; ++i) {
    Shot shot;
    if (!readPpm(argv[i], shot) || shot.width < window.width || shot.height < window.height) {
      std::fprintf(stderr, "frame_match: %s is no screenshot of the output\n", argv[i]);
      return 2;
    }
    int best = 0, bestError = 256, x = 0, y = 0;
    for (int factor = 0; factor <= 255; ++factor) {
      form.imglogosolucao->SetOpacity(float(factor) / 255.0f);
      form.PaintDirty();
      const int error = largestDifference(shot, drawn, logo, background, &x, &y);
      if (error < bestError) {
        bestError = error;
        best = factor;
      }
    }
    form.imglogosolucao->SetOpacity(float(best) / 255.0f);
    form.PaintDirty();
    x = y = -1;
    const int error = largestDifference(shot, drawn, window, background, &x, &y);
    std::printf("%s: logo opacity %d/255, largest difference %d at (%d, %d)\n", argv[i], best,
                error, x, y);
    agreed = agreed && error <= kTolerance;
    opacities.insert(best);
  }
  FrmLoading = nullptr;
  std::printf("%zu opacities seen\n", opacities.size());
  return agreed ? 0 : 1;
}
