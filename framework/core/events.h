// Raising an event: a handler that throws is reported through the
// application's exception handler, and the program goes on.
#pragma once

#include "framework/core/component.h"

namespace gui {

void RaiseEvent(const TNotifyEvent& handler, TObject* sender);

}  // namespace gui
