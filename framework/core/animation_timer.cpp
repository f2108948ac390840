#include "framework/core/animation_timer.h"

#include <algorithm>

#include "framework/core/animation.h"

namespace gui {

void TAnimationTimer::Add(TAnimation* animation, double now) {
  if (std::find(animations_.begin(), animations_.end(), animation) != animations_.end())
    return;
  if (animations_.empty()) {
    next_ = now + kInterval;
    last_ = now;
  }
  animations_.push_back(animation);
}

void TAnimationTimer::Remove(TAnimation* animation) {
  if (ticking_)
    std::replace(animations_.begin(), animations_.end(), animation,
                 static_cast<TAnimation*>(nullptr));
  else
    std::erase(animations_, animation);
}

double TAnimationTimer::TimeToNextTick(double now) const {
  if (!Active())
    return -1;
  return std::max(0.0, next_ - now);
}

void TAnimationTimer::Process(double now) {
  if (animations_.empty() || now < next_)
    return;
  // A late tick does not cause a burst of catch-up ticks.
  next_ += kInterval;
  if (next_ <= now)
    next_ = now + kInterval;
  Tick(now);
}

void TAnimationTimer::ProcessFrame(double now) {
  if (animations_.empty())
    return;
  if (now < last_ + kFrameSpacing) {
    next_ = std::min(next_, last_ + kFrameSpacing);
    return;
  }
  next_ = now + kInterval;
  Tick(now);
}

void TAnimationTimer::Tick(double now) {
  last_ = now;
  // Those started during the tick wait for the next one.
  ticking_ = true;
  const size_t count = animations_.size();
  for (size_t i = 0; i < count; ++i) {
    if (TAnimation* animation = animations_[i])
      animation->ProcessTick(now);
  }
  ticking_ = false;
  std::erase(animations_, nullptr);
}

}  // namespace gui
