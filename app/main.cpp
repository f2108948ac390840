// Arguments are not read: the overlay behaves the same however it is started.
#include "app/Tessaril.h"
#include "framework/core/framework.h"
#include "framework/platform/backend.h"

int main() {
  return gui::RunProgram(gui::platform::createNativeBackend, Tessaril);
}
