// Loads arbitrary text as a form's stored composition. The first byte picks
// the form class it is loaded into (bit 0: the probe or the overlay), whether
// the loaded form is then shown, clicked, animated and painted (bit 1), and
// the display scale (bits 2-3: 1, 1.25, 1.5, 2); so an input starting with
// '0' loads into the probe, '1' into the overlay, '2' and '3' also show them.
// The rest is the text. A fault in the text must end in a gui::Error, and so
// must one that only shows when the form is drawn; anything else (a crash, a
// sanitizer report, another exception, a hang, a leak) is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "framework/backends/headless/backend.h"
#include "framework/composition/loader.h"
#include "framework/controls/button.h"
#include "framework/controls/image.h"
#include "framework/controls/label.h"
#include "framework/controls/layout.h"
#include "framework/controls/shapes.h"
#include "framework/core/animation.h"
#include "framework/core/application.h"
#include "framework/program/framework.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

// Two components of every class the composition can create, and handlers
// that do what real ones may: nothing, close the form, or fail.
class TProbeForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TLayout* Layout1 = nullptr;
  TLayout* Layout2 = nullptr;
  TRectangle* Rectangle1 = nullptr;
  TRectangle* Rectangle2 = nullptr;
  TFloatAnimation* Animation1 = nullptr;
  TFloatAnimation* Animation2 = nullptr;

  void Clicked(TObject*) {}
  void CloseClicked(TObject*) { Close(); }
  void Failing(TObject*) { throw Error("the handler failed"); }
};

const FormClass& ProbeClass() {
  using F = TProbeForm;
  static const FormClass cls{
      "TProbeForm",
      "",
      {GUI_MEMBER(F, Button1), GUI_MEMBER(F, Button2), GUI_MEMBER(F, Label1), GUI_MEMBER(F, Label2),
       GUI_MEMBER(F, Image1), GUI_MEMBER(F, Image2), GUI_MEMBER(F, Layout1), GUI_MEMBER(F, Layout2),
       GUI_MEMBER(F, Rectangle1), GUI_MEMBER(F, Rectangle2), GUI_MEMBER(F, Animation1),
       GUI_MEMBER(F, Animation2)},
      {GUI_HANDLER(F, Clicked), GUI_HANDLER(F, CloseClicked), GUI_HANDLER(F, Failing)}};
  return cls;
}

void clickEveryControl(backends::headless::HeadlessBackend& backend, const TFmxObject& parent,
                       double scale) {
  for (TFmxObject* child : parent.Children()) {
    if (auto* control = dynamic_cast<TControl*>(child)) {
      const TRectF r = control->AbsoluteRect();
      backend.click((r.Left + r.Right) / 2 * scale, (r.Top + r.Bottom) / 2 * scale);
    }
    clickEveryControl(backend, *child, scale);
  }
}

// What the program does with a loaded form: show it, take clicks, run its
// animations for a few ticks and repaint what they change.
void exercise(TCommonCustomForm& form, backends::headless::HeadlessBackend& backend) {
  form.Attach(backend);
  form.Show();
  form.PaintDirty();
  clickEveryControl(backend, form, form.Scale());
  form.DeliverInput();
  for (int tick = 0; tick < 4; ++tick) {
    backend.advance(0.4);
    Application->AnimationTimer().Process(backend.now());
    form.PaintDirty();
  }
}

void loadProbe(std::string_view text, bool show, backends::headless::HeadlessBackend& backend) {
  TProbeForm form(nullptr);
  LoadComposition(form, ProbeClass(), text, "fuzz.form");
  if (show)
    exercise(form, backend);
}

// The overlay's own class, handlers included; its show handler works on the
// global reference, as in the program.
struct CurrentOverlay {
  explicit CurrentOverlay(TFrmLoading& form) { FrmLoading = &form; }
  ~CurrentOverlay() { FrmLoading = nullptr; }
};

void loadOverlay(std::string_view text, bool show, backends::headless::HeadlessBackend& backend) {
  TFrmLoading form(nullptr, text, "fuzz.form");
  const CurrentOverlay current(form);
  if (show)
    exercise(form, backend);
}

constexpr double kScales[] = {1.0, 1.25, 1.5, 2.0};
const bool verbose = std::getenv("TESSARIL_FUZZ_VERBOSE") != nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const uint8_t mode = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool overlay = mode & 1, show = mode & 2;
  backends::headless::HeadlessBackend backend(1920, 1080, kScales[(mode >> 2) & 3]);
  Framework framework(backend);
  try {
    if (overlay) {
      loadOverlay(text, show, backend);
    } else {
      loadProbe(text, show, backend);
    }
  } catch (const Error& error) {
    // A broken composition, or a fault that shows only once the form is
    // drawn (a font that cannot be had): the program reports it and ends.
    // TESSARIL_FUZZ_VERBOSE shows which, when checking what an input reaches.
    if (verbose)
      std::fprintf(stderr, "refused: %s\n", error.what());
  }
  if (verbose) {
    for (const std::string& message : backend.errors())
      std::fprintf(stderr, "reported: %s\n", message.c_str());
  }
  return 0;
}
