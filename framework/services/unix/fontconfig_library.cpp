#include "framework/services/unix/fontconfig_library.h"

#include <mutex>
#include <string>

#include "framework/base/errors.h"
#include "framework/services/unix/shared_library.h"

namespace gui::services::unix {
namespace {

std::mutex mutex;
SharedLibrary library("libfontconfig.so.1");
Fontconfig functions{};

template <class Function>
void resolve(Function& function, const char* name) {
  if (std::string failure = library.find(function, name); !failure.empty())
    throw PlatformError(failure);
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
  if (library.isOpen())
    return functions;
  if (std::string failure = library.open(SharedLibrary::Binding::now); !failure.empty())
    throw PlatformError(failure);
  try {
    resolveAll();
  } catch (const PlatformError&) {
    library.close();
    throw;
  }
  return functions;
}

void unloadFontconfig() {
  std::lock_guard lock(mutex);
  if (!library.isOpen())
    return;
  functions.Fini();
  library.close();
  functions = {};
}

}  // namespace gui::services::unix
