#include "framework/core/animation.h"

#include "framework/base/errors.h"
#include "framework/core/animation_timer.h"
#include "framework/core/application.h"
#include "framework/core/observers.h"
#include "framework/core/rtti.h"

namespace gui {

TAnimation::~TAnimation() {
  Stop();
}

TAnimationTimer& TAnimation::Timer() {
  return Application->AnimationTimer();
}
double TAnimation::Now() {
  return Timer().Now();
}

// A restart keeps running throughout: nobody is told it stopped.
void TAnimation::Start() {
  if (running_)
    Timer().Remove(this);
  running_ = true;
  reversed_ = false;
  time_ = 0;
  delayLeft_ = delay_;
  lastTick_ = Now();
  FirstFrame();
  if (delayLeft_ <= 0)
    Apply();
  Timer().Add(this, lastTick_);
  notifyStateChanged(*this);
}

void TAnimation::Stop() {
  if (!running_)
    return;
  running_ = false;
  if (Application)
    Timer().Remove(this);
  notifyStateChanged(*this);
}

void TAnimation::ProcessTick(double now) {
  if (!running_)
    return;
  double elapsed = now - lastTick_;
  lastTick_ = now;
  if (delayLeft_ > 0) {
    delayLeft_ -= elapsed;
    if (delayLeft_ > 0)
      return;
    elapsed = 0;  // the cycle starts when the delay is over
  }
  time_ += elapsed;
  if (time_ >= duration_) {
    if (!loop_) {
      time_ = duration_;
      Apply();
      Stop();
      return;
    }
    // A new cycle starts from its beginning on this very tick; the time past
    // the end of the last one is dropped.
    time_ = 0;
    if (autoReverse_)
      reversed_ = !reversed_;
  }
  Apply();
}

void TAnimation::Apply() {
  float progress = duration_ > 0 ? float(time_ / duration_) : 1.0f;
  if (inverse_ != reversed_)
    progress = 1 - progress;
  ProcessAnimation(progress);
}

void TFloatAnimation::FirstFrame() {
  target_ = rtti::FindFloatProperty(Parent(), propertyName_);
  if (startFromCurrent_)
    startValue_ = target_.get();
}

void TFloatAnimation::ProcessAnimation(float progress) {
  target_.set(startValue_ + (stopValue_ - startValue_) * progress);
}

}  // namespace gui
