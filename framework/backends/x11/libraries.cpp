#include "framework/backends/x11/libraries.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

namespace gui::backends::x11 {

Xlib xlib{};

namespace {

// By soname, as the runtime packages install them. RTLD_LOCAL keeps their
// symbols out of the global scope, which works because each names what it
// needs itself (libX11 names libxcb; libXrandr names libXext, libXrender
// and libX11); libX11-xcb names nothing and needs nothing, as it only reads
// the Display. A library missing beneath one of these is named in that
// one's failure.
constexpr const char* kSonames[kLibraryCount] = {
    "libX11.so.6",  "libX11-xcb.so.1", "libxcb.so.1",     "libxcb-shm.so.0",
    "libXext.so.6", "libXrandr.so.2",  "libXrender.so.1", "libXau.so.6",
};

void* handles[kLibraryCount] = {};
bool loaded = false;

void unloadAll() {
  for (void*& handle : handles) {
    if (handle)
      dlclose(handle);
    handle = nullptr;
  }
  xlib = {};
}

// dlerror's own words, without the soname it starts with when it is the
// library itself that was not found.
std::string loadFailure(const char* soname) {
  std::string_view detail = dlerror();
  const std::string prefix = std::string(soname) + ": ";
  if (detail.starts_with(prefix))
    detail.remove_prefix(prefix.size());
  return "cannot load " + std::string(soname) + ": " + std::string(detail);
}

std::string openAll() {
  for (int library = 0; library < kLibraryCount; ++library) {
    handles[library] = dlopen(kSonames[library], RTLD_LAZY | RTLD_LOCAL);
    if (!handles[library])
      return loadFailure(kSonames[library]);
  }
  return {};
}

template <class Pointer>
bool resolve(Library library, const char* name, Pointer& slot) {
  slot = reinterpret_cast<Pointer>(dlsym(handles[library], name));
  return slot != nullptr;
}

std::string resolveAll() {
#define TESSARIL_X11_RESOLVE(library, name) \
  if (!resolve(library, #name, xlib.name))  \
    return std::string(kSonames[library]) + " has no " #name;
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
