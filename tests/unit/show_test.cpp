// Showing the overlay covers the primary display but for its bottom 50
// units, starts the fade and makes the window transparent, in that order.
#include <gtest/gtest.h>

#include "framework/base/errors.h"
#include "framework/core/application.h"
#include "framework/core/resources.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

struct DisplayCase {
  int width, height;
  double scale;
  int logicalWidth, logicalHeight;  // window bounds after showing
};

class ShowOnDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(ShowOnDisplay, CoversThePrimaryDisplayButItsBottom50Units) {
  const DisplayCase& c = GetParam();
  testing_support::HeadlessFixture fx(c.width, c.height, c.scale);
  Application->CreateForm(FrmLoading);
  fx.backend().at(fx.backend().now(), [] { Application->Terminate(); });
  Application->Run();

  EXPECT_EQ(FrmLoading->Left(), 0);
  EXPECT_EQ(FrmLoading->Top(), 0);
  EXPECT_EQ(FrmLoading->Width(), c.logicalWidth);
  EXPECT_EQ(FrmLoading->Height(), c.logicalHeight);
  const PixelRect& b = fx.backend().window()->bounds();
  EXPECT_EQ(b, (PixelRect{0, 0, int(std::lround(c.logicalWidth * c.scale)),
                          int(std::lround(c.logicalHeight * c.scale))}));
  EXPECT_TRUE(FrmLoading->Transparency());
  EXPECT_TRUE(FrmLoading->FloatAnimation1->Running());
}

INSTANTIATE_TEST_SUITE_P(Displays, ShowOnDisplay,
                         testing::Values(DisplayCase{1920, 1080, 1.0, 1920, 1030},
                                         DisplayCase{1366, 768, 1.25, 1092, 564},
                                         DisplayCase{2560, 1440, 1.5, 1706, 910},
                                         DisplayCase{3840, 2160, 1.5, 2560, 1390}));

// A form makes its window on the backend it is handed, and only on that one.
TEST(Show, AFormWithNoBackendHandedToItRefusesToShow) {
  testing_support::HeadlessFixture fx;
  backends::headless::HeadlessBackend other(800, 600, 2.0);  // outlives the form's window
  TFrmLoading form(nullptr);
  form.OnShow = nullptr;  // the handler works on FrmLoading, which this form is not
  EXPECT_THROW(form.Show(), Error);
  EXPECT_EQ(fx.backend().window(), nullptr);
  form.Attach(other);
  form.Show();
  EXPECT_EQ(fx.backend().window(), nullptr);
  ASSERT_NE(other.window(), nullptr);
  EXPECT_EQ(form.Scale(), 2.0);
}

TEST(Show, MovesAndSizesThenStartsTheFadeThenTurnsTransparent) {
  testing_support::HeadlessFixture fx;
  Application->CreateForm(FrmLoading);
  bool fadingWhenTransparent = false;
  fx.backend().onWindowCreated = [&](backends::headless::HeadlessWindow& window) {
    window.onCall = [&](const std::string& call) {
      if (call == "transparent")
        fadingWhenTransparent = FrmLoading->FloatAnimation1->Running();
    };
  };
  fx.backend().at(fx.backend().now(), [] { Application->Terminate(); });
  Application->Run();

  const std::vector<std::string> expected{"caption FrmLoading",
                                          "bounds 0 0 960 697",
                                          "opaque",
                                          "visible",
                                          "bounds 0 0 960 697",
                                          "bounds 0 0 960 697",
                                          "bounds 0 0 1920 697",
                                          "bounds 0 0 1920 1030",
                                          "transparent"};
  const auto& calls = fx.backend().window()->calls();
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + expected.size()), expected);
  EXPECT_TRUE(fadingWhenTransparent);
  // Where the program embeds its window icon, the window has it.
  if (FindResource("assets/icon.png")) {
    const Bitmap& icon = fx.backend().window()->icon();
    EXPECT_EQ(icon.width(), 64);
    EXPECT_EQ(alphaOf(icon.pixel(0, 0)), 0);
    EXPECT_EQ(alphaOf(icon.pixel(32, 12)), 255);
  }
}

}  // namespace
