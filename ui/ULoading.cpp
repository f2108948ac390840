#include "ui/ULoading.h"

#include <cmath>

#include "framework/composition/loader.h"
#include "framework/core/screen.h"

using namespace gui;

TFrmLoading* FrmLoading = nullptr;

namespace {

const FormClass& LoadingClass() {
  using F = TFrmLoading;
  static const FormClass cls{
      "TFrmLoading",
      "ui/ULoading.form",
      {GUI_MEMBER(F, btnfechar), GUI_MEMBER(F, Layout1), GUI_MEMBER(F, imglogosolucao),
       GUI_MEMBER(F, FloatAnimation1), GUI_MEMBER(F, Label1), GUI_MEMBER(F, Rectangle1)},
      {GUI_HANDLER(F, btnfecharClick), GUI_HANDLER(F, FormShow)}};
  return cls;
}

}  // namespace

TFrmLoading::TFrmLoading(TComponent* AOwner) : TForm(AOwner) {
  LoadComposition(*this, LoadingClass());
}

TFrmLoading::TFrmLoading(TComponent* AOwner, std::string_view composition,
                         std::string_view sourceName)
    : TForm(AOwner) {
  LoadComposition(*this, LoadingClass(), composition, sourceName);
}

void TFrmLoading::btnfecharClick(TObject*) {
  Close();
}

// Covers the primary display but for its bottom 50 units, then fades the logo
// in and lets the desktop show through the dimming layer.
void TFrmLoading::FormShow(TObject*) {
  FrmLoading->SetTop(0);
  FrmLoading->SetLeft(0);
  FrmLoading->SetWidth(int(std::trunc(Screen->Width())));
  FrmLoading->SetHeight(int(std::trunc(Screen->Height())) - 50);
  FloatAnimation1->Start();
  FrmLoading->SetTransparency(true);
}
