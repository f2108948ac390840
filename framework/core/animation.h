// Property animations. An animation is a child of the object it animates;
// once started it takes its cycle time from the animation timer's ticks.
#pragma once

#include <string>

#include "framework/base/types.h"
#include "framework/core/component.h"
#include "framework/core/rtti.h"

namespace gui {

class TAnimationTimer;

class TAnimation : public TFmxObject {
 public:
  using TFmxObject::TFmxObject;
  ~TAnimation() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  float Delay() const { return delay_; }
  void SetDelay(float seconds) { delay_ = seconds; }
  float Duration() const { return duration_; }
  void SetDuration(float seconds) { duration_ = seconds; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool AutoReverse() const { return autoReverse_; }
  void SetAutoReverse(bool autoReverse) { autoReverse_ = autoReverse; }
  bool Inverse() const { return inverse_; }
  void SetInverse(bool inverse) { inverse_ = inverse; }
  void SetInterpolation(TInterpolationType type) { interpolation_ = type; }

  bool Running() const { return running_; }
  // Seconds into the current cycle.
  double CurrentTime() const { return time_; }

  void Start();
  void Stop();
  void ProcessTick(double now);

 protected:
  // Called once when starting, before the first value is applied; throws when
  // the animation cannot run.
  virtual void FirstFrame() {}
  // Applies the animation at `progress`, 0..1 through the cycle.
  virtual void ProcessAnimation(float progress) = 0;

 private:
  void Apply();
  static TAnimationTimer& Timer();
  static double Now();

  bool enabled_ = false;
  float delay_ = 0;
  float duration_ = 0.2f;
  bool loop_ = false;
  bool autoReverse_ = false;
  bool inverse_ = false;
  TInterpolationType interpolation_ = TInterpolationType::Linear;

  bool running_ = false;
  bool reversed_ = false;  // in the backward half of an auto-reversing cycle
  double time_ = 0;
  double delayLeft_ = 0;
  double lastTick_ = 0;
};

// Animates a floating-point property of its parent, found by name.
class TFloatAnimation : public TAnimation {
 public:
  using TAnimation::TAnimation;

  const std::string& PropertyName() const { return propertyName_; }
  void SetPropertyName(std::string name) { propertyName_ = std::move(name); }
  float StartValue() const { return startValue_; }
  void SetStartValue(float value) { startValue_ = value; }
  float StopValue() const { return stopValue_; }
  void SetStopValue(float value) { stopValue_ = value; }
  bool StartFromCurrent() const { return startFromCurrent_; }
  void SetStartFromCurrent(bool fromCurrent) { startFromCurrent_ = fromCurrent; }

 protected:
  void FirstFrame() override;
  void ProcessAnimation(float progress) override;

 private:
  std::string propertyName_;
  float startValue_ = 0;
  float stopValue_ = 0;
  bool startFromCurrent_ = false;
  rtti::FloatProperty target_;  // found by name when the animation starts
};

}  // namespace gui
