/*
 * Keeps one loaded copy of fontconfig and one table of its functions, with a mutex around loading
 * and unloading. Callers get a reference to that table and use it after the lock is released, so
 * they must be done with fontconfig before unloadFontconfig() runs.
 */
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

// A function added to the struct needs its line here too, or its pointer stays null.
void resolveAll() {
  library.require(functions.InitLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
  library.require(functions.ConfigCreate, "FcConfigCreate");
  library.require(functions.ConfigParseAndLoad, "FcConfigParseAndLoad");
  library.require(functions.ConfigGetCacheDirs, "FcConfigGetCacheDirs");
  library.require(functions.StrListNext, "FcStrListNext");
  library.require(functions.StrListDone, "FcStrListDone");
  library.require(functions.ConfigBuildFonts, "FcConfigBuildFonts");
  library.require(functions.ConfigDestroy, "FcConfigDestroy");
  library.require(functions.Fini, "FcFini");
  library.require(functions.PatternCreate, "FcPatternCreate");
  library.require(functions.PatternDestroy, "FcPatternDestroy");
  library.require(functions.PatternAddString, "FcPatternAddString");
  library.require(functions.PatternAddInteger, "FcPatternAddInteger");
  library.require(functions.PatternAddDouble, "FcPatternAddDouble");
  library.require(functions.PatternGetString, "FcPatternGetString");
  library.require(functions.PatternGetInteger, "FcPatternGetInteger");
  library.require(functions.PatternGetBool, "FcPatternGetBool");
  library.require(functions.WeightFromOpenType, "FcWeightFromOpenType");
  library.require(functions.ConfigSubstitute, "FcConfigSubstitute");
  library.require(functions.DefaultSubstitute, "FcDefaultSubstitute");
  library.require(functions.FontSort, "FcFontSort");
  library.require(functions.FontSetDestroy, "FcFontSetDestroy");
  library.require(functions.FontRenderPrepare, "FcFontRenderPrepare");
}

}  // namespace

const Fontconfig& fontconfig() {
  std::lock_guard lock(mutex);
  if (!library.isOpen())
    library.openAnd(SharedLibrary::Binding::now, resolveAll);
  return functions;
}

void unloadFontconfig() {
  std::lock_guard lock(mutex);
  // Unloading twice does nothing; the table is blank by then, and Fini would be a null pointer.
  if (!library.isOpen())
    return;
  // Has to run before close(), while the library's code is still mapped.
  functions.Fini();
  library.close();
  // References handed out earlier see this same table, so they now find null pointers instead of
  // addresses in unmapped code.
  functions = {};
}

}  // namespace gui::services::unix
