// The backends this executable was built with, in the order they are tried.
#include "framework/platform/backend.h"

#include "framework/backends/headless/backend.h"
#ifdef TESSARIL_BACKEND_WAYLAND
#include "framework/backends/wayland/backend.h"
#endif
#ifdef TESSARIL_BACKEND_X11
#include "framework/backends/x11/backend.h"
#endif
#ifdef TESSARIL_BACKEND_WIN32
#include "framework/backends/win32/backend.h"
#endif

namespace gui::platform {
namespace {

// Windows always has its desktop; headless needs nothing.
std::string alwaysThere() {
  return {};
}

const BackendEntry kBuiltIn[] = {
#ifdef TESSARIL_BACKEND_WAYLAND
    {"wayland", backends::wayland::unavailable, backends::wayland::create},
#endif
#ifdef TESSARIL_BACKEND_X11
    {"x11", backends::x11::unavailable, backends::x11::create},
#endif
#ifdef TESSARIL_BACKEND_WIN32
    {"win32", alwaysThere, backends::win32::create},
#endif
    {"headless", alwaysThere, backends::headless::HeadlessBackend::create, true},
};

}  // namespace

std::span<const BackendEntry> builtInBackends() {
  return kBuiltIn;
}

}  // namespace gui::platform
