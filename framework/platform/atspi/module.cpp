#include "framework/platform/atspi/module.h"

#include "framework/base/errors.h"
#include "framework/platform/atspi/accessibility_bus.h"
#include "framework/platform/atspi/bridge.h"

using gui::platform::atspi::Bridge;
using gui::platform::atspi::Service;

bool tessaril_atspi_session_enabled() {
  return gui::platform::atspi::sessionBusSaysEnabled();
}

Service* tessaril_atspi_start(gui::accessibility::Tree& tree, std::string& error) {
  try {
    return new Bridge(tree);  // the caller owns it
  } catch (const gui::Error& failure) {
    error = failure.what();
    return nullptr;
  }
}
