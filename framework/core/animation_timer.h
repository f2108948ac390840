// The one timer that drives every running animation on the UI thread, at 60
// ticks a second, or at the pace of a platform that asks for each frame.
// Each tick passes the current time, so animations follow the real time
// elapsed however late or early a tick comes.
#pragma once

#include <functional>
#include <vector>

namespace gui {

class TAnimation;

class TAnimationTimer {
 public:
  static constexpr double kInterval = 1.0 / 60;
  // The least time between ticks drawn when the platform asks for frames.
  static constexpr double kFrameSpacing = kInterval / 4;

  // `clock` tells the time in seconds on a monotonic clock.
  explicit TAnimationTimer(std::function<double()> clock) : clock_(std::move(clock)) {}
  double Now() const { return clock_(); }

  void Add(TAnimation* animation, double now);
  void Remove(TAnimation* animation);
  bool Active() const { return !animations_.empty(); }
  // Seconds until the next tick is due (0 when overdue), or -1 when idle.
  double TimeToNextTick(double now) const;
  // Ticks every animation if a tick is due.
  void Process(double now);
  // The platform has just asked for the next frame (a compositor pacing
  // frames): a tick is drawn now, whether or not the timer's is due, so
  // that the program wakes once a frame at the compositor's rate. One asked
  // for sooner than kFrameSpacing after the last tick is drawn on the timer
  // at that spacing, so that a compositor answering at once is no busy loop.
  void ProcessFrame(double now);

 private:
  void Tick(double now);

  std::function<double()> clock_;
  // An animation that stops during a tick leaves a null here until the tick
  // is over, so that the tick neither ticks it again nor skips another.
  std::vector<TAnimation*> animations_;
  bool ticking_ = false;
  double next_ = 0;
  double last_ = 0;  // the last tick, or the first animation's start
};

}  // namespace gui
