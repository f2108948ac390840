#include "framework/program/framework.h"

#include <cstdio>
#include <cstdlib>

#include "framework/base/errors.h"
#include "framework/composition/standard_classes.h"
#include "framework/platform/services.h"
#include "framework/program/backend_choice.h"

namespace gui {

Framework::Framework(platform::Backend& backend, std::string title)
    : backend_(backend),
      screen_(std::make_unique<TScreen>(backend)),
      application_(std::make_unique<TApplication>(backend)),
      accessible_(std::make_unique<accessibility::ControlTree>(std::move(title))) {
  // Animations find the properties they drive by name, so the classes must
  // be known before any form is made, loaded or not.
  rtti::StandardClasses();
  Screen = screen_.get();
  Application = application_.get();
  backend_.setAccessibleTree(accessible_.get());
}

Framework::~Framework() {
  backend_.setAccessibleTree(nullptr);
  accessible_.reset();
  application_.reset();
  Application = nullptr;
  screen_.reset();
  Screen = nullptr;
}

int RunProgram(const platform::ProgramIdentity& identity, void (*entry)(),
               std::span<const platform::BackendEntry> backends) {
  if (!platform::prepareProcess())
    return 1;
  std::unique_ptr<platform::Backend> backend;
  try {
    const std::string override = backendOverrideVariable(identity);
    backend = chooseBackend(backends, identity, std::getenv(override.c_str()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), describeFailure(error).c_str());
    return 1;
  }
  try {
    Framework framework(*backend, identity.title);
    entry();
    return 0;
  } catch (const std::exception& error) {
    backend->reportError(describeFailure(error));
    return 1;
  }
}

}  // namespace gui
