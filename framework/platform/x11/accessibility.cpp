#include "framework/platform/x11/accessibility.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/base/errors.h"

namespace gui::platform::x11 {
namespace {

constexpr const char* kModule = "tessaril-atspi.so";

bool rootAdvertisesBus(Display* display) {
  // Only if the atom exists: interning it would create it on the server.
  const Atom property = XInternAtom(display, "AT_SPI_BUS", True);
  if (property == None)
    return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 0, False,
                                        AnyPropertyType, &type, &format, &count, &after, &data);
  if (data)
    XFree(data);
  return status == Success && type != None;
}

// Never the working directory: a module found there would be whatever
// whoever chose the directory put in it.
std::string executableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    throw PlatformError("accessibility is on but the program cannot find its own folder");
  const std::string file(path, size_t(length));
  return file.substr(0, file.rfind('/'));
}

struct LoadedModule {
  void* module = nullptr;
  std::string errors;  // why it could not be loaded, each place's reason
};

// Next to the executable (the build tree), else where it is installed.
LoadedModule loadModule() {
  const std::string here = executableDirectory();
  const std::vector<std::string> places{here + "/" + kModule,
                                        here + "/" TESSARIL_MODULE_DIR "/" + kModule};
  LoadedModule loaded;
  for (const std::string& place : places) {
    if ((loaded.module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)))
      return loaded;
    loaded.errors += std::string("; ") + dlerror();
  }
  return loaded;
}

template <class Function>
Function* entry(void* module, const char* name) {
  auto* function = reinterpret_cast<Function*>(dlsym(module, name));
  if (!function)
    throw PlatformError(std::string("the accessibility module lacks ") + name);
  return function;
}

}  // namespace

std::unique_ptr<atspi::Service> startAccessibility(Display* display, accessibility::Tree& tree) {
  const bool advertised = rootAdvertisesBus(display);
  if (!advertised && !atspi::sessionBusAddress())
    return nullptr;
  static const LoadedModule loaded = loadModule();
  void* const module = loaded.module;
  if (!module) {
    // Only the module can ask the session bus whether accessibility is on;
    // without it, it is known to be on only where the root says so.
    if (advertised)
      throw PlatformError("accessibility is on but its module cannot be loaded" + loaded.errors);
    return nullptr;
  }
  if (!advertised &&
      !entry<atspi::SessionEnabledFunction>(module, "tessaril_atspi_session_enabled")())
    return nullptr;
  std::string error;
  std::unique_ptr<atspi::Service> service(
      entry<atspi::StartFunction>(module, "tessaril_atspi_start")(tree, error));
  if (!service)
    throw PlatformError(error);
  return service;
}

}  // namespace gui::platform::x11
