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
    backend_.waitEvents(AnyFormNeedsPaint() ? 0 : timer_.TimeToNextTick(backend_.now()));
    DeliverInput();
    if (!terminated_)
      ProcessTimer();
  }
}

void TApplication::ProcessTimer() {
  const double now = backend_.now();
  if (backend_.frameRequested())
    timer_.ProcessFrame(now);
  else
    timer_.Process(now);
}

// A paint can leave work for the next one (a picture put off until the
// first frame was shown); the loop then only takes the events already there.
bool TApplication::AnyFormNeedsPaint() const {
  for (const TCommonCustomForm* form : forms_) {
    if (form->NeedsPaint())
      return true;
  }
  return false;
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
