/*
 * Builds the Bridge behind the module's C entry point and turns a gui::Error thrown on the way
 * into null plus its message in `error`.
 */
#include "framework/services/atspi/module.h"

#include "framework/base/errors.h"
#include "framework/services/atspi/bridge.h"

using gui::services::atspi::Bridge;

gui::platform::AccessibilityService* tessaril_atspi_start(gui::platform::AccessibleTree& tree,
                                                          bool advertised, std::string& error) {
  try {
    return new Bridge(tree, advertised);  // the caller owns it
  } catch (const gui::Error& failure) {
    error = failure.what();
    return nullptr;
  }
}
