#include "framework/services/atspi/module.h"

#include "framework/base/errors.h"
#include "framework/services/atspi/accessibility_bus.h"
#include "framework/services/atspi/bridge.h"

using gui::services::atspi::Bridge;

bool tessaril_atspi_session_enabled() {
  return gui::services::atspi::sessionBusSaysEnabled();
}

gui::platform::AccessibilityService* tessaril_atspi_start(gui::platform::AccessibleTree& tree,
                                                          std::string& error) {
  try {
    return new Bridge(tree);  // the caller owns it
  } catch (const gui::Error& failure) {
    error = failure.what();
    return nullptr;
  }
}
