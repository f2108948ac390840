// The one timer that drives every running animation, at 60 ticks a second on
// the UI thread. Each tick passes the current time, so animations follow the
// real time elapsed however late a tick comes.
#pragma once

#include <functional>
#include <vector>

namespace gui {

class TAnimation;

class TAnimationTimer {
 public:
  static constexpr double kInterval = 1.0 / 60;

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

 private:
  std::function<double()> clock_;
  // An animation that stops during a tick leaves a null here until the tick
  // is over, so that the tick neither ticks it again nor skips another.
  std::vector<TAnimation*> animations_;
  bool ticking_ = false;
  double next_ = 0;
};

}  // namespace gui
