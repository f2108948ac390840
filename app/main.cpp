// Arguments are not read: the overlay behaves the same however it is started.
#include "app/Tessaril.h"
#include "framework/program/framework.h"

// What the program calls itself in its messages and to the window system.
const gui::platform::ProgramIdentity kIdentity{"tessaril", "Tessaril"};

int main() {
  return gui::RunProgram(kIdentity, Tessaril);
}
