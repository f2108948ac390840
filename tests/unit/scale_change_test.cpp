// The window's display changing its scale while the overlay runs: the form
// keeps its bounds in logical units by the rule a window follows a changed
// display by, and draws everything again at the new pixel size, so that the
// window shows what a start at the new scale shows.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "framework/core/application.h"
#include "framework/core/screen.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"
#if TESSARIL_SAVE_FRAMES
#include "tests/support/frame_png.h"
#endif

using namespace gui;

namespace {

struct ScaleCase {
  int width, height;  // the display, physical pixels
  double from, to;
  PixelRect window;  // where the window ends, physical pixels
};

struct Outcome {
  Bitmap frame;
  PixelRect bounds;
  float screenWidth;  // as the program reads it, logical units
  std::vector<std::string> errors;
};

// Runs the overlay started at `start`, changed to `change` (when given) a
// second after it shows, and stopped half a second later; the same schedule
// either way, so the logo's fade is at the same moment.
Outcome run(int width, int height, double start, std::optional<double> change) {
  testing_support::HeadlessFixture fx(width, height, start);
  Application->CreateForm(FrmLoading);
  backends::headless::HeadlessBackend& backend = fx.backend();
  const double shown = backend.now();
  backend.at(shown + 1.0, [&] {
    if (change)
      backend.changeScale(*change);
  });
  backend.at(shown + 1.5, [] { Application->Terminate(); });
  Application->Run();
  return {backend.window()->screen(), backend.window()->bounds(), Screen->Width(),
          backend.errors()};
}

class ScaleChange : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleChange, ShowsWhatAStartAtTheNewScaleShows) {
  const ScaleCase& c = GetParam();
  const Outcome changed = run(c.width, c.height, c.from, c.to);
  const Outcome fresh = run(c.width, c.height, c.to, std::nullopt);
  EXPECT_TRUE(changed.errors.empty());
  EXPECT_EQ(changed.bounds, c.window);
  EXPECT_EQ(fresh.bounds, c.window);
  EXPECT_EQ(changed.screenWidth, fresh.screenWidth);
  ASSERT_EQ(changed.frame.width(), fresh.frame.width());
  ASSERT_EQ(changed.frame.height(), fresh.frame.height());
  int differing = 0;
  for (int y = 0; y < fresh.frame.height(); ++y)
    for (int x = 0; x < fresh.frame.width(); ++x)
      differing += changed.frame.pixel(x, y) != fresh.frame.pixel(x, y);
  EXPECT_EQ(differing, 0);
#if TESSARIL_SAVE_FRAMES
  testing_support::saveFrame(changed.frame, "scale_change_" + std::to_string(int(c.from * 100)) +
                                                "_to_" + std::to_string(int(c.to * 100)));
#endif
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleChange,
                         testing::Values(ScaleCase{1920, 1080, 1.0, 1.5, {0, 0, 1920, 1005}},
                                         ScaleCase{1920, 1080, 1.5, 1.0, {0, 0, 1920, 1030}},
                                         ScaleCase{2560, 1440, 1.0, 2.0, {0, 0, 2560, 1340}},
                                         ScaleCase{1366, 768, 1.5, 1.25, {0, 0, 1365, 705}},
                                         // Less than 50 units tall at the new scale: the one-pixel
                                         // strip a start there gives.
                                         ScaleCase{1920, 90, 1.0, 2.0, {0, 0, 1920, 1}}));

// The margins survive a scale at which the window had none left: changing
// back gives the window of before.
TEST(ScaleChangeBack, GivesTheBoundsOfBefore) {
  testing_support::HeadlessFixture fx(1920, 90, 1.0);
  Application->CreateForm(FrmLoading);
  backends::headless::HeadlessBackend& backend = fx.backend();
  backend.at(1.0, [&] { backend.changeScale(2.0); });
  backend.at(1.1, [&] { backend.changeScale(1.0); });
  backend.at(1.2, [] { Application->Terminate(); });
  Application->Run();
  EXPECT_EQ(backend.window()->bounds(), (PixelRect{0, 0, 1920, 40}));
  EXPECT_EQ(FrmLoading->btnfechar->Position().X + FrmLoading->btnfechar->Width(), 1920 - 8);
}

// A scale that is no scale, or the one the window has, changes nothing,
// whatever a backend reports.
TEST(ScaleChangeIgnored, LeavesTheWindowAlone) {
  for (const double scale : {1.0, 0.0, -1.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(scale);
    testing_support::HeadlessFixture fx(1920, 1080, 1.0);
    Application->CreateForm(FrmLoading);
    backends::headless::HeadlessBackend& backend = fx.backend();
    size_t presents = 0, calls = 0;
    const double shown = backend.now();
    backend.at(shown + 0.5, [] { FrmLoading->FloatAnimation1->Stop(); });
    backend.at(shown + 1.0, [&] {
      presents = backend.window()->presents().size();
      calls = backend.window()->calls().size();
      backend.window()->listener().onScaleChange(scale);
    });
    backend.at(shown + 1.5, [] { Application->Terminate(); });
    Application->Run();
    EXPECT_EQ(FrmLoading->Scale(), 1.0);
    EXPECT_EQ(backend.window()->calls().size(), calls);
    EXPECT_EQ(backend.window()->presents().size(), presents);
  }
}

}  // namespace
