#include "framework/core/application.h"

#include "framework/base/errors.h"
#include "framework/core/form.h"

namespace gui {

TApplication* Application = nullptr;

TApplication::TApplication(platform::Backend& backend) : TComponent(nullptr), backend_(backend) {}

TApplication::~TApplication() {
  DestroyComponents();
}

void TApplication::Run() {
  for (auto& create : pending_) forms_.push_back(create());
  pending_.clear();
  if (forms_.empty())
    return;
  mainForm_ = forms_.front();
  mainForm_->Show();
  while (!terminated_) {
    PaintForms();
    backend_.waitEvents(timer_.TimeToNextTick(backend_.now()));
    DeliverInput();
    if (!terminated_)
      timer_.Process(backend_.now());
  }
}

void TApplication::PaintForms() {
  for (TCommonCustomForm* form : forms_) form->PaintDirty();
}

void TApplication::DeliverInput() {
  for (TCommonCustomForm* form : forms_) form->DeliverInput();
}

void TApplication::HandleException(TObject*, const std::exception& error) {
  backend_.reportError(describeFailure(error));
}

}  // namespace gui
