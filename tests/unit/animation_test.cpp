// The fade follows the real time between ticks: linear over two seconds,
// back to invisible on the tick that reaches the end, overshoot dropped.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "framework/core/animation.h"
#include "framework/core/animation_timer.h"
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

// Animations that stop or start one another while the timer ticks them: each
// running one is ticked once a tick, none after it stopped, and one started
// (or started again) during the tick waits for the next.
class Probe : public TAnimation {
 public:
  Probe() : TAnimation(nullptr) {
    SetDuration(10);
    SetLoop(true);
  }
  int applied = 0;  // starting applies the first value too
  std::function<void()> onApply;

 protected:
  void ProcessAnimation(float) override {
    ++applied;
    if (onApply)
      std::exchange(onApply, nullptr)();
  }
};

TEST(AnimationTimer, AnimationsChangingOthersMidTick) {
  testing_support::HeadlessFixture fx;
  TAnimationTimer& timer = Application->AnimationTimer();
  struct Case {
    const char* what;
    void (*act)(Probe& self, Probe& other, Probe& idle);
    int self, other, idle;  // each one's applications after two ticks
  };
  const Case cases[] = {
      {"stops the one after it", [](Probe&, Probe& other, Probe&) { other.Stop(); }, 3, 1, 0},
      {"stops itself", [](Probe& self, Probe&, Probe&) { self.Stop(); }, 2, 3, 0},
      {"starts another", [](Probe&, Probe&, Probe& idle) { idle.Start(); }, 3, 3, 2},
      {"starts the one after it again", [](Probe&, Probe& other, Probe&) { other.Start(); }, 3, 3,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe self, other, idle;
    self.Start();
    other.Start();
    self.onApply = [&] { c.act(self, other, idle); };
    for (int tick = 1; tick <= 2; ++tick) {
      fx.backend().advance(TAnimationTimer::kInterval);
      timer.Process(fx.backend().now());
    }
    EXPECT_EQ(self.applied, c.self);
    EXPECT_EQ(other.applied, c.other);
    EXPECT_EQ(idle.applied, c.idle);
  }
  EXPECT_FALSE(timer.Active());
}

// The timer's own rule ticks on the 60 Hz grid, never early. A platform's
// request for a frame ticks at once, early or late, at the real time, and
// the timer's next tick is due an interval after it; only a request sooner
// than kFrameSpacing after the last tick waits, on the timer, until then.
TEST(AnimationTimer, AFrameRequestTicksAtOnceUnlessTooSoon) {
  testing_support::HeadlessFixture fx;
  TAnimationTimer& timer = Application->AnimationTimer();
  constexpr double kTick = TAnimationTimer::kInterval;
  constexpr double kSpacing = TAnimationTimer::kFrameSpacing;
  struct Case {
    const char* what;
    bool frameRequested;
    double at;      // seconds after the animation's start
    bool ticks;     // at that time
    double nextAt;  // when the timer's next tick is due then
  };
  const Case cases[] = {
      {"timer, a little early", false, kTick - 0.002, false, kTick},
      {"timer, on time", false, kTick, true, 2 * kTick},
      {"timer, a little late: the grid is kept", false, kTick + 0.002, true, 2 * kTick},
      {"timer, late: no burst of ticks", false, 3.5 * kTick, true, 4.5 * kTick},
      {"frame, a little early", true, kTick - 0.002, true, 2 * kTick - 0.002},
      {"frame, half an interval early", true, kTick / 2, true, 1.5 * kTick},
      {"frame, late", true, 3.5 * kTick, true, 4.5 * kTick},
      {"frame, too soon: the timer ticks at the spacing", true, kSpacing / 2, false, kSpacing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe probe;
    const double start = fx.backend().now();
    probe.Start();
    const auto process = [&](double at) {
      c.frameRequested ? timer.ProcessFrame(start + at) : timer.Process(start + at);
    };
    process(c.at);
    EXPECT_EQ(probe.applied, c.ticks ? 2 : 1);
    EXPECT_NEAR(probe.CurrentTime(), c.ticks ? c.at : 0.0, 1e-9);
    EXPECT_NEAR(timer.TimeToNextTick(start + c.at), c.nextAt - c.at, 1e-9);
    process(c.at);  // asked again at once: the tick is not drawn twice
    EXPECT_EQ(probe.applied, c.ticks ? 2 : 1);
    timer.Process(start + c.nextAt);
    EXPECT_EQ(probe.applied, c.ticks ? 3 : 2);
    probe.Stop();
    fx.backend().advance(1);
  }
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
