// The application object: the list of forms to create, the main form, the
// event loop and its exception handler. One exists while the framework is
// up; `Application` points at it.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framework/core/animation_timer.h"
#include "framework/core/component.h"
#include "framework/platform/backend.h"

namespace gui {

class TCommonCustomForm;

class TApplication : public TComponent {
 public:
  explicit TApplication(platform::Backend& backend);
  ~TApplication() override;

  // The entry's first call. Nothing installs start-up work to run here, so
  // there is nothing to do.
  void Initialize() {}

  // Before Run, only records the form class and where to store the instance.
  template <class F>
  void CreateForm(F*& reference) {
    pending_.push_back([this, &reference]() -> TCommonCustomForm* {
      F& form = Adopt(std::make_unique<F>(this));
      form.Attach(backend_);
      reference = &form;
      return &form;
    });
  }
  // Creates the recorded forms in order, shows the first as the main form and
  // dispatches events until Terminate.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  TCommonCustomForm* MainForm() const { return mainForm_; }
  // The forms Run has created, in order.
  const std::vector<TCommonCustomForm*>& Forms() const { return forms_; }

  // Reports an exception that escaped an event handler; the loop goes on.
  void HandleException(TObject* sender, const std::exception& error);

  TAnimationTimer& AnimationTimer() { return timer_; }

 private:
  void PaintForms();
  bool AnyFormNeedsPaint() const;
  void DeliverInput();
  void ProcessTimer();

  platform::Backend& backend_;
  std::vector<std::function<TCommonCustomForm*()>> pending_;
  std::vector<TCommonCustomForm*> forms_;
  TCommonCustomForm* mainForm_ = nullptr;
  TAnimationTimer timer_{[this] { return backend_.now(); }};
  bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace gui
