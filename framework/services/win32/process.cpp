#include "framework/platform/services.h"

namespace gui::platform {

// A GUI program on Windows has no C runtime descriptors that a file opened
// later could take over: nothing to prepare.
bool prepareProcess() {
  return true;
}

}  // namespace gui::platform
