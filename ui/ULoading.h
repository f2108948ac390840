// The please-wait overlay: the program's only window.
#pragma once

#include <string_view>

#include "framework/controls/button.h"
#include "framework/controls/image.h"
#include "framework/controls/label.h"
#include "framework/controls/layout.h"
#include "framework/controls/shapes.h"
#include "framework/core/animation.h"
#include "framework/core/form.h"

class TFrmLoading : public gui::TForm {
 public:
  // Builds the window from its stored composition, hidden.
  explicit TFrmLoading(gui::TComponent* AOwner);
  // Builds it from another composition text instead (for fuzzing the
  // loader with the real class).
  TFrmLoading(gui::TComponent* AOwner, std::string_view composition, std::string_view sourceName);

  gui::TButton* btnfechar = nullptr;
  gui::TLayout* Layout1 = nullptr;
  gui::TImage* imglogosolucao = nullptr;
  gui::TFloatAnimation* FloatAnimation1 = nullptr;
  gui::TLabel* Label1 = nullptr;
  gui::TRectangle* Rectangle1 = nullptr;

  void btnfecharClick(gui::TObject* Sender);
  void FormShow(gui::TObject* Sender);
};

extern TFrmLoading* FrmLoading;
