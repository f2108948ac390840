// Arguments are not read: the overlay behaves the same however it is started.
#include "app/Tessaril.h"
#include "framework/core/framework.h"
#include "framework/platform/backend.h"
#ifndef _WIN32
#include "framework/platform/unix/standard_descriptors.h"
#endif

int main() {
#ifndef _WIN32
  if (!gui::platform::openMissingStandardDescriptors())
    return 1;
#endif
  return gui::RunProgram(gui::platform::createNativeBackend, Tessaril);
}
