#include "framework/core/events.h"

#include "framework/core/application.h"

namespace gui {

void RaiseEvent(const TNotifyEvent& handler, TObject* sender) {
  if (!handler)
    return;
  if (!Application)
    return handler(sender);
  try {
    handler(sender);
  } catch (const std::exception& error) {
    Application->HandleException(sender, error);
  }
}

}  // namespace gui
