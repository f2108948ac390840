#include "framework/platform/unix/font_match.h"

#include <algorithm>
#include <memory>

#include "framework/base/errors.h"
#include "framework/platform/unix/descriptor_limit.h"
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

struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

FontFile toFontFile(const FcPattern& match, const std::string& family) {
  auto* pattern = const_cast<FcPattern*>(&match);
  FcChar8* path = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &path) != FcResultMatch)
    return {};
  FontFile file{reinterpret_cast<const char*>(path), 0, family, false};
  FcPatternGetInteger(pattern, FC_INDEX, 0, &file.index);
  FcChar8* matchedFamily = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
    file.family = reinterpret_cast<const char*>(matchedFamily);
  FcBool embolden = FcFalse;
  FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
  file.embolden = embolden == FcTrue;
  return file;
}

}  // namespace

std::vector<FontFile> matchFonts(FcConfig* config, const FontRequest& request) {
  // "sans-serif" is the alias the desktop's settings point at their
  // user-interface font.
  const std::string family = request.family.empty() ? "sans-serif" : request.family;
  Pattern pattern = makePattern(request, family);
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) {
    throw PlatformError("fontconfig: cannot prepare the request for \"" + family + "\"");
  }
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // Untrimmed: trimming drops a font that covers nothing a better one does,
  // and so the intact twin of a broken file.
  std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
      FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
  std::vector<FontFile> files;
  for (int i = 0; sorted && i < sorted->nfont; ++i) {
    // What FcFontMatch would give for this font: the request's own
    // settings (size, synthetic bold) applied to it.
    Pattern match(FcFontRenderPrepare(config, pattern.get(), sorted->fonts[i]));
    if (match) {
      if (FontFile file = toFontFile(*match, family); !file.path.empty())
        files.push_back(std::move(file));
    }
  }
  if (files.empty()) {
    const std::string shortage = descriptorShortage();
    throw PlatformError(shortage.empty()
                            ? "no font is installed: fontconfig found none for \"" + family + "\""
                            : "cannot read the fonts: " + shortage);
  }
  return files;
}

std::string defaultUiFontFamily() {
  return matchFonts(sharedFontSystem()->config.get(), FontRequest{}).front().family;
}

}  // namespace gui::platform
