// Whoever reports on the application's objects as they change (the
// accessible tree) listens here. Any number may listen; the objects report
// wherever they are, so a listener hears every form and control.
#pragma once

namespace gui {

class TFmxObject;
class TCommonCustomForm;
class TControl;

class ObjectObserver {
 public:
  // The keyboard focus in `form` moved from `previous` to `focused` (either
  // may be null).
  virtual void focusMoved(TCommonCustomForm& form, TControl* previous, TControl* focused) = 0;
  // `object` was shown or hidden, gained or lost the input focus (a form's
  // window), or started or stopped (an animation).
  virtual void stateChanged(TFmxObject& object) = 0;
  // `object` is being destroyed: only what TFmxObject has is left of it.
  virtual void destroying(TFmxObject& object) = 0;

 protected:
  ~ObjectObserver() = default;
};

void addObserver(ObjectObserver& observer);
void removeObserver(ObjectObserver& observer);

// For the objects themselves.
void notifyFocusMoved(TCommonCustomForm& form, TControl* previous, TControl* focused);
void notifyStateChanged(TFmxObject& object);
void notifyDestroying(TFmxObject& object);

}  // namespace gui
