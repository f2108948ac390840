// The one rule every backend turns a display's DPI setting into a scale by:
// built and run on each platform, so that no backend can have its own.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "framework/platform/display_scale.h"

namespace {

struct ScaleCase {
  double dpi, scale;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
  *out << c.dpi << " dpi";
}

class DisplayScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(DisplayScale, FollowsTheSettingWithinTheBoundsElseIsStandard) {
  EXPECT_DOUBLE_EQ(gui::platform::scaleForDpi(GetParam().dpi), GetParam().scale);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Settings, DisplayScale,
                         testing::Values(ScaleCase{96, 1}, ScaleCase{120, 1.25},
                                         ScaleCase{144, 1.5}, ScaleCase{137.5, 137.5 / 96},
                                         ScaleCase{24, 0.25}, ScaleCase{960, 10},
                                         // a setting no display has: the standard scale
                                         ScaleCase{23.9, 1}, ScaleCase{960.5, 1}, ScaleCase{1, 1},
                                         ScaleCase{10000, 1}, ScaleCase{0, 1}, ScaleCase{-96, 1},
                                         ScaleCase{kNaN, 1}, ScaleCase{kInfinity, 1}));

}  // namespace
