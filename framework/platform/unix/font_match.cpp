#include "framework/platform/unix/font_match.h"

#include <algorithm>
#include <memory>

#include "framework/core/errors.h"
#include "framework/platform/unix/font_system.h"

namespace gui::platform {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* fcText(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

Pattern makePattern(const FontRequest& request, const std::string& family) {
  Pattern pattern(FcPatternCreate());
  if (!pattern)
    throw PlatformError("fontconfig: out of memory");
  FcPatternAddString(pattern.get(), FC_FAMILY, fcText(family));
  // Weights are asked on the 100..900 scale; fontconfig has its own.
  FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                      FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
  FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, request.pixelSize);
  return pattern;
}

}  // namespace

FontFile matchFont(FcConfig* config, const FontRequest& request) {
  // "sans-serif" is the alias the desktop's settings point at their
  // user-interface font.
  const std::string family = request.family.empty() ? "sans-serif" : request.family;
  Pattern pattern = makePattern(request, family);
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) {
    throw PlatformError("fontconfig: cannot prepare the request for \"" + family + "\"");
  }
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config, pattern.get(), &result));
  if (!match) {
    throw PlatformError("no font is installed: fontconfig found none for \"" + family + "\"");
  }
  FcChar8* path = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) {
    throw PlatformError("fontconfig matched a font without a file for \"" + family + "\"");
  }
  FontFile file{reinterpret_cast<const char*>(path), 0, family, false};
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index);
  FcChar8* matchedFamily = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily) == FcResultMatch) {
    file.family = reinterpret_cast<const char*>(matchedFamily);
  }
  FcBool embolden = FcFalse;
  FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
  file.embolden = embolden == FcTrue;
  return file;
}

std::string defaultUiFontFamily() {
  return matchFont(sharedFontSystem()->config.get(), FontRequest{}).family;
}

}  // namespace gui::platform
