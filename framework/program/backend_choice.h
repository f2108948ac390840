// Which backend the program runs on: the first of the executable's table
// that is available here and connects, unless the override names one.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "framework/platform/backend.h"

namespace gui {

// The override's variable, after the program's name as toolkits do
// (GDK_BACKEND): "TESSARIL_BACKEND" for "tessaril".
std::string backendOverrideVariable(const platform::ProgramIdentity& identity);

// `forced` (null or empty: none) names the one backend to try. Throws
// PlatformError naming each backend tried and why it failed, or, for a name
// not in `backends`, the names there are.
std::unique_ptr<platform::Backend> chooseBackend(std::span<const platform::BackendEntry> backends,
                                                 const platform::ProgramIdentity& identity,
                                                 const char* forced);

}  // namespace gui
