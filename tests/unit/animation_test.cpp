// The fade follows the real time between ticks: linear over two seconds,
// back to invisible on the tick that reaches the end, overshoot dropped.
#include <gtest/gtest.h>

#include "framework/core/application.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

class Fade : public testing::Test {
 protected:
  Fade() : form(nullptr) {}
  float opacityAfter(double seconds) {
    fx.backend().advance(seconds);
    form.FloatAnimation1->ProcessTick(fx.backend().now());
    return form.imglogosolucao->Opacity();
  }

  testing_support::HeadlessFixture fx;
  TFrmLoading form;
};

TEST_F(Fade, LogoStaysOpaqueUntilTheFadeStarts) {
  EXPECT_EQ(form.imglogosolucao->Opacity(), 1.0f);
  EXPECT_FALSE(form.FloatAnimation1->Running());
}

TEST_F(Fade, StartingSetsTheStartValueAtOnce) {
  form.FloatAnimation1->Start();
  EXPECT_EQ(form.imglogosolucao->Opacity(), 0.0f);
  EXPECT_TRUE(Application->AnimationTimer().Active());
}

TEST_F(Fade, FollowsTheTimelineAndWrapsDroppingTheOvershoot) {
  form.FloatAnimation1->Start();
  EXPECT_FLOAT_EQ(opacityAfter(0.5), 0.25f);
  EXPECT_FLOAT_EQ(opacityAfter(0.5), 0.5f);
  EXPECT_FLOAT_EQ(opacityAfter(0.5), 0.75f);
  EXPECT_NEAR(opacityAfter(0.49), 0.995f, 1e-4);
  // This tick passes 2 s by 0.04 s: invisible again, and the 0.04 s is lost.
  EXPECT_EQ(opacityAfter(0.05), 0.0f);
  EXPECT_EQ(form.FloatAnimation1->CurrentTime(), 0.0);
  EXPECT_FLOAT_EQ(opacityAfter(0.5), 0.25f);
  EXPECT_TRUE(form.FloatAnimation1->Running());
}

TEST_F(Fade, ATickLandingExactlyOnTheEndWraps) {
  form.FloatAnimation1->Start();
  EXPECT_FLOAT_EQ(opacityAfter(1.0), 0.5f);
  EXPECT_EQ(opacityAfter(1.0), 0.0f);
}

TEST_F(Fade, TheTimerTicksAt60HzFromTheClock) {
  form.FloatAnimation1->Start();
  TAnimationTimer& timer = Application->AnimationTimer();
  const double start = fx.backend().now();
  EXPECT_NEAR(timer.TimeToNextTick(start), 1.0 / 60, 1e-9);
  timer.Process(start + 0.001);  // not due yet
  EXPECT_EQ(form.imglogosolucao->Opacity(), 0.0f);
  timer.Process(start + 0.25);  // a late tick uses the real elapsed time
  EXPECT_FLOAT_EQ(form.imglogosolucao->Opacity(), 0.125f);
  EXPECT_NEAR(timer.TimeToNextTick(start + 0.25), 1.0 / 60, 1e-9);
}

TEST_F(Fade, DestroyingTheFormStopsTheAnimation) {
  {
    TFrmLoading other(nullptr);
    other.FloatAnimation1->Start();
    EXPECT_TRUE(Application->AnimationTimer().Active());
  }
  EXPECT_FALSE(Application->AnimationTimer().Active());
}

}  // namespace
