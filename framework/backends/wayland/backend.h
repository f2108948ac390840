// The Wayland backend's entry in the table of backends.
#pragma once

#include <memory>
#include <string>

#include "framework/platform/backend.h"

namespace gui::backends::wayland {

// Why there is no compositor to try (WAYLAND_DISPLAY unset) or the backend
// cannot try it (a library missing), or empty; create() needs it empty.
std::string unavailable();
// Connects; throws PlatformError when the compositor cannot be reached, or
// when it cannot put the window at the origin and an X server can.
std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity);

}  // namespace gui::backends::wayland
