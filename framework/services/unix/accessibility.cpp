// Starting accessibility for any Linux backend: the AT-SPI module is loaded
// only when the display server advertises an accessibility bus or a session
// bus could say accessibility is on, and the tree is published only when it
// is. Once loaded the module stays for the life of the process (GLib's type
// system cannot be unloaded).
#include "framework/platform/accessibility_service.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/base/errors.h"
#include "framework/services/atspi/module.h"
#include "framework/services/unix/elf_extent.h"

namespace gui::platform {
namespace {

constexpr const char* kModule = "tessaril-atspi.so";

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
    if (const std::string shortfall = services::unix::elfShortfall(place); !shortfall.empty()) {
      loaded.errors += "; " + place + ": " + shortfall;
      continue;
    }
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

std::unique_ptr<AccessibilityService> startAccessibility(AccessibleTree& tree,
                                                         const std::string& advertisedBus) {
  namespace atspi = services::atspi;
  const bool advertised = !advertisedBus.empty();
  if (!advertised && !atspi::sessionBusAddress())
    return nullptr;
  static const LoadedModule loaded = loadModule();
  void* const module = loaded.module;
  if (!module) {
    // Only the module can ask the session bus whether accessibility is on;
    // without it, it is known to be on only where the display advertises
    // the bus.
    if (advertised)
      throw PlatformError("accessibility is on but its module cannot be loaded" + loaded.errors);
    return nullptr;
  }
  // Where libatspi looks first, so that the module never asks the display
  // server itself, off the event loop's thread. One set by the user stays.
  if (advertised)
    setenv("AT_SPI_BUS_ADDRESS", advertisedBus.c_str(), 0);
  std::string error;
  std::unique_ptr<AccessibilityService> service(
      entry<atspi::StartFunction>(module, "tessaril_atspi_start")(tree, advertised, error));
  if (!service)
    throw PlatformError(error);
  return service;
}

void AccessibilityLink::setTree(AccessibleTree* tree) {
  service_.reset();
  tree_ = tree;
}

void AccessibilityLink::start(const std::string& advertisedBus) {
  tried_ = true;
  try {
    service_ = startAccessibility(*tree_, advertisedBus);
  } catch (const PlatformError& error) {
    report_(error.what());
  }
}

bool AccessibilityLink::waitServing(int fd, int timeoutMs) {
  pollfd socket{fd, POLLIN, 0};
  const bool readable = service_->poll({&socket, 1}, timeoutMs) > 0;
  std::string why;
  if (service_->stopped(why)) {
    if (!why.empty())
      report_(why);
    service_.reset();
  }
  return readable;
}

}  // namespace gui::platform
