// fontconfig, loaded only while fonts are looked up. It is needed to find the
// font files and for nothing after: unloaded once they are found, it takes
// its code, and that of its XML parser, out of the process.
#pragma once

#include <fontconfig/fontconfig.h>

namespace gui::services::unix {

// The functions the program calls, by their names without "Fc".
struct Fontconfig {
  decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts;
  decltype(&FcConfigCreate) ConfigCreate;
  decltype(&FcConfigParseAndLoad) ConfigParseAndLoad;
  decltype(&FcConfigGetCacheDirs) ConfigGetCacheDirs;
  decltype(&FcStrListNext) StrListNext;
  decltype(&FcStrListDone) StrListDone;
  decltype(&FcConfigBuildFonts) ConfigBuildFonts;
  decltype(&FcConfigDestroy) ConfigDestroy;
  decltype(&FcFini) Fini;
  decltype(&FcPatternCreate) PatternCreate;
  decltype(&FcPatternDestroy) PatternDestroy;
  decltype(&FcPatternAddString) PatternAddString;
  decltype(&FcPatternAddInteger) PatternAddInteger;
  decltype(&FcPatternAddDouble) PatternAddDouble;
  decltype(&FcPatternGetString) PatternGetString;
  decltype(&FcPatternGetInteger) PatternGetInteger;
  decltype(&FcPatternGetBool) PatternGetBool;
  decltype(&FcWeightFromOpenType) WeightFromOpenType;
  decltype(&FcConfigSubstitute) ConfigSubstitute;
  decltype(&FcDefaultSubstitute) DefaultSubstitute;
  decltype(&FcFontSort) FontSort;
  decltype(&FcFontSetDestroy) FontSetDestroy;
  decltype(&FcFontRenderPrepare) FontRenderPrepare;
};

// Loads the library if it is not loaded. Throws PlatformError when it cannot
// be, or lacks a function.
const Fontconfig& fontconfig();

// Frees what fontconfig holds (FcFini: nothing of it may be in use) and
// unloads it; fontconfig() loads it again.
void unloadFontconfig();

}  // namespace gui::services::unix
