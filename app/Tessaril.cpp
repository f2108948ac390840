#include "app/Tessaril.h"

#include "framework/core/application.h"
#include "ui/ULoading.h"

using gui::Application;

// Records the overlay as the one window to create and runs until it closes.
void Tessaril() {
  Application->Initialize();
  Application->CreateForm(FrmLoading);
  Application->Run();
}
