// A window whose size changes from outside (the window manager, a changed
// display): the form takes the size and lays its controls out again, so the
// dimming layer fills it, the layout stays centred and "X" stays in its
// corner. And the rule a backend places a window again by when the primary
// display changes.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <variant>

#include "framework/core/application.h"
#include "framework/platform/follow_display.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

struct ResizeCase {
  double scale;
  int width, height;                // physical pixels, from outside
  int logicalWidth, logicalHeight;  // what the form takes
};

class ResizeFromOutside : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeFromOutside, TheFormTakesTheSizeAndRealigns) {
  const ResizeCase& c = GetParam();
  testing_support::HeadlessFixture fx(1920, 1080, c.scale);
  Application->CreateForm(FrmLoading);
  backends::headless::HeadlessBackend& backend = fx.backend();
  size_t callsBefore = 0;
  backend.at(1.0, [&] {
    callsBefore = backend.window()->calls().size();
    backend.window()->listener().onResize(c.width, c.height);
  });
  backend.at(1.5, [] { Application->Terminate(); });
  Application->Run();

  EXPECT_EQ(FrmLoading->Width(), c.logicalWidth);
  EXPECT_EQ(FrmLoading->Height(), c.logicalHeight);
  EXPECT_EQ(FrmLoading->Rectangle1->Width(), c.logicalWidth);
  EXPECT_EQ(FrmLoading->Rectangle1->Height(), c.logicalHeight);
  EXPECT_EQ(FrmLoading->btnfechar->Position().X + FrmLoading->btnfechar->Width(),
            c.logicalWidth - 8);
  const TControl& layout = *FrmLoading->Layout1;
  EXPECT_NEAR(layout.Position().X + layout.Width() / 2, c.logicalWidth / 2.0, 0.5);
  EXPECT_NEAR(layout.Position().Y + layout.Height() / 2, c.logicalHeight / 2.0, 0.5);
  // The frame has the new size, and nothing was asked of the window: it
  // already has it.
  EXPECT_EQ(fx.backend().window()->screen().width(), c.width);
  EXPECT_EQ(fx.backend().window()->screen().height(), c.height);
  const auto& calls = backend.window()->calls();
  for (size_t i = callsBefore; i < calls.size(); ++i) EXPECT_NE(calls[i].rfind("bounds", 0), 0u);
  EXPECT_TRUE(backend.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeFromOutside,
                         testing::Values(ResizeCase{1.0, 800, 600, 800, 600},
                                         ResizeCase{1.0, 3000, 2000, 3000, 2000},
                                         ResizeCase{1.5, 1200, 900, 800, 600},
                                         ResizeCase{1.0, 1, 1, 1, 1}));

// Resizes that move the centred logo by half a pixel and back leave its box
// the same size: it is decoded once, whatever the storm.
struct LogoCase {
  double scale;
  std::vector<int> widths;  // physical pixels, one resize each
};

void PrintTo(const LogoCase& c, std::ostream* out) {
  *out << "scale " << c.scale << ", " << c.widths.size() << " widths from " << c.widths.front();
}

class LogoAcrossResizes : public testing::TestWithParam<LogoCase> {};

TEST_P(LogoAcrossResizes, IsDecodedOnce) {
  const LogoCase& c = GetParam();
  testing_support::HeadlessFixture fx(1920, 1080, c.scale);
  std::set<FrozenBitmap> pictures;  // held, so that no two share an address
  fx.backend().onWindowCreated = [&](backends::headless::HeadlessWindow& window) {
    window.onPresent = [&](const auto& list) {
      for (const auto& op : list.ops) {
        if (const auto* bitmap = std::get_if<BitmapOp>(&op))
          pictures.insert(bitmap->source);
      }
    };
  };
  Application->CreateForm(FrmLoading);
  double t = fx.backend().now() + 1.0;  // the logo half-way through its fade
  for (int width : c.widths) {
    fx.backend().at(t, [&fx, width] { fx.backend().window()->listener().onResize(width, 900); });
    t += 0.05;
  }
  fx.backend().at(t, [] { Application->Terminate(); });
  Application->Run();
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(fx.backend().errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Storms, LogoAcrossResizes,
                         testing::Values(LogoCase{1.0, {1500, 1501, 1500, 1501, 1502}},
                                         LogoCase{1.25, {1500, 1501, 1502, 1503, 1504}},
                                         LogoCase{1.5, {1500, 1501, 1502, 1503}}));

// A display less than 50 units tall leaves the window a negative height to
// take; the frame is clamped as the window is, instead of failing to
// allocate one of a negative size.
TEST(TinyDisplay, ShowsAOnePixelStripWithoutAnError) {
  for (const auto& [width, height] : {std::pair{200, 40}, std::pair{1, 1}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    testing_support::HeadlessFixture fx(width, height, 1.0);
    Application->CreateForm(FrmLoading);
    fx.backend().at(0.5, [] { Application->Terminate(); });
    Application->Run();
    EXPECT_TRUE(fx.backend().errors().empty());
    EXPECT_EQ(fx.backend().window()->screen().width(), width);
    EXPECT_EQ(fx.backend().window()->screen().height(), 1);
  }
}

struct FollowCase {
  const char* what;
  PixelRect placed, before, after, expected;
};

class FollowDisplay : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowDisplay, KeepsTheOffsetAndTheMarginsToTheEdges) {
  const FollowCase& c = GetParam();
  EXPECT_EQ(platform::followDisplay(c.placed, c.before, c.after), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, FollowDisplay,
                         testing::Values(FollowCase{"smaller",
                                                    {0, 0, 1920, 1030},
                                                    {0, 0, 1920, 1080},
                                                    {0, 0, 1280, 720},
                                                    {0, 0, 1280, 670}},
                                         FollowCase{"larger and moved",
                                                    {0, 0, 1920, 1030},
                                                    {0, 0, 1920, 1080},
                                                    {1920, 0, 2560, 1440},
                                                    {0, 0, 2560, 1390}},
                                         FollowCase{"offset kept",
                                                    {10, 20, 100, 100},
                                                    {0, 0, 1920, 1080},
                                                    {0, 0, 1000, 500},
                                                    {10, 20, -820, -480}},
                                         FollowCase{"from a tiny display",
                                                    {0, 0, 200, -10},
                                                    {0, 0, 200, 40},
                                                    {0, 0, 1920, 1080},
                                                    {0, 0, 1920, 1030}}),
                         [](const testing::TestParamInfo<FollowCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (ch == ' ')
                               ch = '_';
                           return name;
                         });

TEST(FollowDisplay, WindowsGetAtLeastOnePixel) {
  EXPECT_EQ(platform::atLeastOnePixel({5, 6, -820, 0}), (PixelRect{5, 6, 1, 1}));
  EXPECT_EQ(platform::atLeastOnePixel({5, 6, 7, 8}), (PixelRect{5, 6, 7, 8}));
}

}  // namespace
