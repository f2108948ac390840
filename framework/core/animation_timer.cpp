#include "framework/core/animation_timer.h"

#include <algorithm>

#include "framework/core/animation.h"

namespace gui {

void TAnimationTimer::Add(TAnimation* animation, double now) {
  if (std::find(animations_.begin(), animations_.end(), animation) != animations_.end())
    return;
  if (animations_.empty())
    next_ = now + kInterval;
  animations_.push_back(animation);
}

void TAnimationTimer::Remove(TAnimation* animation) {
  animations_.erase(std::remove(animations_.begin(), animations_.end(), animation),
                    animations_.end());
}

double TAnimationTimer::TimeToNextTick(double now) const {
  if (animations_.empty())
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
  // An animation may stop, and so leave the list, while it ticks. The copy
  // reuses its storage, so a tick allocates nothing.
  ticking_.assign(animations_.begin(), animations_.end());
  for (TAnimation* animation : ticking_) {
    if (std::find(animations_.begin(), animations_.end(), animation) != animations_.end()) {
      animation->ProcessTick(now);
    }
  }
}

}  // namespace gui
