// A box that only groups and positions its children: it draws nothing, does
// not clip them and lets the mouse pass through.
#pragma once

#include "framework/core/control.h"

namespace gui {

class TLayout : public TControl {
 public:
  explicit TLayout(TComponent* owner) : TControl(owner) { SetHitTest(false); }
};

}  // namespace gui
