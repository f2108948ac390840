// The X11 backend's entry in the table of backends.
#pragma once

#include <memory>
#include <string>

#include "framework/platform/backend.h"

namespace gui::backends::x11 {

// Why there is no X server to try (DISPLAY unset, an X library missing), or
// empty. Loads the X libraries when DISPLAY is set.
std::string unavailable();
std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity);

}  // namespace gui::backends::x11
