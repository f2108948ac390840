#include "framework/services/unix/fontconfig_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "framework/base/errors.h"

namespace gui::services::unix {
namespace {

constexpr const char* kLibrary = "libfontconfig.so.1";

std::mutex mutex;
void* handle = nullptr;
Fontconfig functions{};

template <class Function>
void resolve(Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (!function)
    throw PlatformError(std::string(kLibrary) + " has no " + name);
}

void resolveAll() {
  resolve(functions.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
  resolve(functions.ConfigDestroy, "FcConfigDestroy");
  resolve(functions.Fini, "FcFini");
  resolve(functions.PatternCreate, "FcPatternCreate");
  resolve(functions.PatternDestroy, "FcPatternDestroy");
  resolve(functions.PatternAddString, "FcPatternAddString");
  resolve(functions.PatternAddInteger, "FcPatternAddInteger");
  resolve(functions.PatternAddDouble, "FcPatternAddDouble");
  resolve(functions.PatternGetString, "FcPatternGetString");
  resolve(functions.PatternGetInteger, "FcPatternGetInteger");
  resolve(functions.PatternGetBool, "FcPatternGetBool");
  resolve(functions.WeightFromOpenType, "FcWeightFromOpenType");
  resolve(functions.ConfigSubstitute, "FcConfigSubstitute");
  resolve(functions.DefaultSubstitute, "FcDefaultSubstitute");
  resolve(functions.FontSort, "FcFontSort");
  resolve(functions.FontSetDestroy, "FcFontSetDestroy");
  resolve(functions.FontRenderPrepare, "FcFontRenderPrepare");
}

}  // namespace

const Fontconfig& fontconfig() {
  std::lock_guard lock(mutex);
  if (handle)
    return functions;
  handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    throw PlatformError(std::string("cannot load fontconfig: ") + dlerror());
  try {
    resolveAll();
  } catch (const PlatformError&) {
    dlclose(handle);
    handle = nullptr;
    throw;
  }
  return functions;
}

void unloadFontconfig() {
  std::lock_guard lock(mutex);
  if (!handle)
    return;
  functions.Fini();
  dlclose(handle);
  handle = nullptr;
  functions = {};
}

}  // namespace gui::services::unix
