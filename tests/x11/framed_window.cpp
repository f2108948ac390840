// A framed, sizeable window on the overlay's framework, for the window
// manager tests: its composition asks for the usual frame and buttons, which
// the overlay's never does.
#include "framework/composition/loader.h"
#include "framework/core/application.h"
#include "framework/platform/backend.h"
#include "framework/program/framework.h"

using namespace gui;

namespace {

class TFrmFramed : public TForm {
 public:
  explicit TFrmFramed(TComponent* owner) : TForm(owner) {
    static const FormClass cls{"TFrmFramed", "tests/x11/framed.form", {}, {}};
    LoadComposition(*this, cls);
  }
};
TFrmFramed* FrmFramed = nullptr;

void run() {
  Application->Initialize();
  Application->CreateForm(FrmFramed);
  Application->Run();
}

}  // namespace

int main() {
  return RunProgram({"framed", "Framed"}, run);
}
