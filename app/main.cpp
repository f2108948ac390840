// Arguments are not read: the overlay behaves the same however it is started.
#include "app/Tessaril.h"
#include "framework/platform/backend.h"
#include "framework/program/framework.h"
#ifndef _WIN32
#include "framework/platform/unix/standard_descriptors.h"
#endif

// What the program calls itself in its messages and to the window system.
const gui::platform::ProgramIdentity kIdentity{"tessaril", "Tessaril"};

int main() {
#ifndef _WIN32
  if (!gui::platform::openMissingStandardDescriptors())
    return 1;
#endif
  return gui::RunProgram(kIdentity, gui::platform::createNativeBackend, Tessaril);
}
