// Bringing the framework up and down around the program's entry: start-up
// creates the application and screen objects, finalisation frees them (and
// with the application, every form and component).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "framework/accessibility/control_tree.h"
#include "framework/core/application.h"
#include "framework/core/screen.h"
#include "framework/platform/backend.h"

namespace gui {

class Framework {
 public:
  // `title`: the program's name as people read it, which screen readers say.
  explicit Framework(platform::Backend& backend, std::string title = {});
  ~Framework();
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

 private:
  platform::Backend& backend_;
  std::unique_ptr<TScreen> screen_;
  std::unique_ptr<TApplication> application_;
  // Goes before the application and its forms, and is withdrawn from the
  // backend before it goes.
  std::unique_ptr<accessibility::ControlTree> accessible_;
};

// Makes the process safe to run, brings the framework up on the first of
// `backends` that serves here (or the one the override names) for the
// program `identity` names, runs `entry` and brings it down. Returns the
// process exit code: 0 once the entry returns, 1 after reporting a failure
// that ended it.
int RunProgram(const platform::ProgramIdentity& identity, void (*entry)(),
               std::span<const platform::BackendEntry> backends = platform::builtInBackends());

}  // namespace gui
