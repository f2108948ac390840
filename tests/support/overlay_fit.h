// The overlay drawn headless at a screen's size and scale, fitted to a
// picture of a real screen: the logo's opacity of the picture's moment is
// the one whose drawing differs least from it over the logo, and then the
// drawing at that opacity must agree with the picture everywhere in the
// window. The picture is seen through `difference(x, y, drawn)`, the
// largest channel difference between the screen at (x, y) and the window's
// premultiplied pixel `drawn` laid over the desktop.
#pragma once

#include <functional>

#include "framework/backends/headless/backend.h"
#include "framework/program/framework.h"
#include "ui/ULoading.h"

namespace testing_support {

struct Fit {
  int opacity;     // of the logo, out of 255
  int difference;  // the largest, over the window
  int x, y;        // where it is
};

class OverlayFit {
 public:
  using Difference = std::function<int(int x, int y, uint32_t drawn)>;

  OverlayFit(int width, int height, double scale)
      : backend_(width, height, scale), framework_(backend_), form_(nullptr) {
    FrmLoading = &form_;
    form_.Attach(backend_);
    form_.Show();
    form_.PaintDirty();
    logo_ =
        gui::intersect(gui::coveringPixels(form_.imglogosolucao->AbsoluteRect(), scale), window());
  }
  ~OverlayFit() { FrmLoading = nullptr; }

  gui::PixelRect window() { return drawn().bounds(); }

  Fit fit(const Difference& difference) {
    int best = 0, bestError = 256, x = 0, y = 0;
    for (int factor = 0; factor <= 255; ++factor) {
      const int error = largest(factor, logo_, difference, &x, &y);
      if (error < bestError) {
        bestError = error;
        best = factor;
      }
    }
    Fit result{best, 0, -1, -1};
    result.difference = largest(best, window(), difference, &result.x, &result.y);
    return result;
  }

 private:
  const gui::Bitmap& drawn() { return backend_.window()->screen(); }

  int largest(int factor, const gui::PixelRect& area, const Difference& difference, int* atX,
              int* atY) {
    form_.imglogosolucao->SetOpacity(float(factor) / 255.0f);
    form_.PaintDirty();
    int most = 0;
    for (int y = area.y; y < area.bottom(); ++y) {
      for (int x = area.x; x < area.right(); ++x) {
        const int d = difference(x, y, drawn().pixel(x, y));
        if (d > most) {
          most = d;
          *atX = x;
          *atY = y;
        }
      }
    }
    return most;
  }

  gui::backends::headless::HeadlessBackend backend_;
  gui::Framework framework_;
  TFrmLoading form_;
  gui::PixelRect logo_;
};

}  // namespace testing_support
