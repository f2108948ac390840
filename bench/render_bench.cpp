// What one frame costs: decoding the logo to its drawn size, repainting the
// whole window, and an animation tick that repaints only the logo.
#include <benchmark/benchmark.h>

#include "framework/backends/headless/backend.h"
#include "framework/core/application.h"
#include "framework/core/resources.h"
#include "framework/program/framework.h"
#include "framework/render/picture_runs.h"
#include "framework/render/scaled_image.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

void BM_DecodeLogoToDrawnSize(benchmark::State& state) {
  const auto png = FindResource("assets/logo.png");
  const int size = int(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(render::decodeScaled(*png, size, size));
  state.SetLabel(std::to_string(size) + " px from 2999 x 3000");
}
BENCHMARK(BM_DecodeLogoToDrawnSize)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// The overlay shown on a headless 1920 x 1080 screen, its logo half faded in.
class ShownOverlay {
 public:
  ShownOverlay() : backend_(1920, 1080, 1.0), framework_(backend_) {
    window_ = std::make_unique<TFrmLoading>(nullptr);
    FrmLoading = window_.get();
    window_->Attach(backend_);
    window_->Show();
    window_->imglogosolucao->SetOpacity(0.5f);
    window_->PaintDirty();
  }
  ~ShownOverlay() { FrmLoading = nullptr; }
  TFrmLoading& window() { return *window_; }

 private:
  backends::headless::HeadlessBackend backend_;
  Framework framework_;
  std::unique_ptr<TFrmLoading> window_;
};

void BM_PaintWholeWindow(benchmark::State& state) {
  ShownOverlay overlay;
  TFrmLoading& w = overlay.window();
  for (auto _ : state) {
    w.InvalidateRect({0, 0, float(w.Width()), float(w.Height())});
    w.PaintDirty();
  }
}
BENCHMARK(BM_PaintWholeWindow)->Unit(benchmark::kMillisecond);

void BM_AnimationTick(benchmark::State& state) {
  ShownOverlay overlay;
  TImage& logo = *overlay.window().imglogosolucao;
  float opacity = 0;
  for (auto _ : state) {
    opacity = opacity >= 1 ? 0 : opacity + 1.0f / 120;
    logo.SetOpacity(opacity);
    overlay.window().PaintDirty();
  }
  // At 60 ticks a second, 100 us a tick is 0.6 % of one core.
}
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMicrosecond);

// A Wayland frame's pixel step: the logo written again over transparency at
// the next opacity, into the buffer that held it at another.
void BM_FadeLogoOverTransparency(benchmark::State& state) {
  const int size = int(state.range(0));
  const Bitmap logo = render::decodeScaled(*FindResource("assets/logo.png"), size, size);
  render::PictureRuns runs(logo);
  Bitmap buffer(size, size);
  uint32_t factor = 0;
  for (auto _ : state) {
    factor = (factor + 2) % 255;
    runs.scaleInto(buffer, 0, 0, buffer.bounds(), factor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FadeLogoOverTransparency)->Arg(200)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
