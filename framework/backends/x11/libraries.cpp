#include "framework/backends/x11/libraries.h"

#include <string>

#include "framework/services/unix/shared_library.h"

namespace gui::backends::x11 {

Xlib xlib{};

namespace {

using services::unix::SharedLibrary;

// By soname, as the runtime packages install them, their symbols kept
// local, which works because each names what it needs itself (libX11 names
// libxcb; libXrandr names libXext, libXrender and libX11); libX11-xcb names
// nothing and needs nothing, as it only reads the Display. A library
// missing beneath one of these is named in that one's failure.
SharedLibrary libraries[kLibraryCount] = {
    SharedLibrary("libX11.so.6"),     SharedLibrary("libX11-xcb.so.1"),
    SharedLibrary("libxcb.so.1"),     SharedLibrary("libxcb-shm.so.0"),
    SharedLibrary("libXext.so.6"),    SharedLibrary("libXrandr.so.2"),
    SharedLibrary("libXrender.so.1"), SharedLibrary("libXau.so.6"),
};
bool loaded = false;

void unloadAll() {
  for (SharedLibrary& library : libraries) library.close();
  xlib = {};
}

std::string openAll() {
  for (SharedLibrary& library : libraries) {
    if (std::string failure = library.open(SharedLibrary::Binding::lazy); !failure.empty())
      return failure;
  }
  return {};
}

std::string resolveAll() {
#define TESSARIL_X11_RESOLVE(library, name)                                              \
  if (std::string failure = libraries[library].find(xlib.name, #name); !failure.empty()) \
    return failure;
  TESSARIL_X11_SYMBOLS(TESSARIL_X11_RESOLVE)
#undef TESSARIL_X11_RESOLVE
  return {};
}

}  // namespace

std::string loadLibraries() {
  if (loaded)
    return {};
  std::string failure = openAll();
  if (failure.empty())
    failure = resolveAll();
  if (!failure.empty()) {
    unloadAll();
    return failure;
  }
  loaded = true;
  return {};
}

}  // namespace gui::backends::x11
