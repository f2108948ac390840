/*
 * Turns a font request into a fontconfig pattern, has fontconfig sort the installed fonts against
 * it once, and works out a file only for the entry that is asked for. The constructor keeps the
 * filled-in pattern as well as the sorted set, because at() combines the two. The configuration is
 * borrowed, so it and the loaded library must outlast a FontMatches. defaultUiFontFamily() takes
 * the first remembered file when there is one and sorts only otherwise.
 */
#include "framework/services/unix/font_match.h"

#include <algorithm>
#include <memory>

#include "framework/base/errors.h"
#include "framework/services/unix/descriptor_limit.h"
#include "framework/services/unix/font_system.h"
#include "framework/services/unix/fontconfig_library.h"

namespace gui::services::unix {
namespace {

// Goes through fontconfig(), which would load the library again if it were gone, so a Pattern has
// to be destroyed before unloadFontconfig().
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { fontconfig().PatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* fcText(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

// The weight is held to 1..1000 before it is converted: 0 asks for 1 and 1200 for 1000, while 400
// becomes fontconfig's 80 and 700 its 200.
Pattern makePattern(const Fontconfig& fc, const platform::FontRequest& request,
                    const std::string& family) {
  Pattern pattern(fc.PatternCreate());
  if (!pattern)
    throw PlatformError("fontconfig: out of memory");
  fc.PatternAddString(pattern.get(), FC_FAMILY, fcText(family));
  // Weights are asked on the 100..900 scale; fontconfig has its own.
  fc.PatternAddInteger(pattern.get(), FC_WEIGHT,
                       fc.WeightFromOpenType(std::clamp(request.weight, 1, 1000)));
  fc.PatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  fc.PatternAddDouble(pattern.get(), FC_PIXEL_SIZE, request.pixelSize);
  return pattern;
}

// The strings fontconfig returns belong to the pattern, so they are copied before it is destroyed.
// Without a file name the result is empty; a missing index stays 0 and a missing family stays the
// one asked for.
FontFile toFontFile(const Fontconfig& fc, const FcPattern& match, const std::string& family) {
  auto* pattern = const_cast<FcPattern*>(&match);
  FcChar8* path = nullptr;
  if (fc.PatternGetString(pattern, FC_FILE, 0, &path) != FcResultMatch)
    return {};
  FontFile file{reinterpret_cast<const char*>(path), 0, family, false};
  fc.PatternGetInteger(pattern, FC_INDEX, 0, &file.index);
  FcChar8* matchedFamily = nullptr;
  if (fc.PatternGetString(pattern, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
    file.family = reinterpret_cast<const char*>(matchedFamily);
  FcBool embolden = FcFalse;
  fc.PatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
  file.embolden = embolden == FcTrue;
  return file;
}

}  // namespace

// "sans-serif" is the alias the desktop's settings point at their
// user-interface font.
FontMatches::FontMatches(FcConfig* config, const platform::FontRequest& request)
    : fc_(fontconfig()),
      config_(config),
      family_(request.family.empty() ? "sans-serif" : request.family) {
  const Fontconfig& fc = fc_;
  Pattern pattern = makePattern(fc, request, family_);
  // The configuration's rules come first, and DefaultSubstitute then fills in only what they left
  // unset; sorting relies on both.
  if (!fc.ConfigSubstitute(config, pattern.get(), FcMatchPattern)) {
    throw PlatformError("fontconfig: cannot prepare the request for \"" + family_ + "\"");
  }
  fc.DefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // Untrimmed: trimming drops a font that covers nothing a better one does,
  // and so the intact twin of a broken file.
  sorted_ = fc.FontSort(config, pattern.get(), FcFalse, nullptr, &result);
  if (!sorted_ || sorted_->nfont == 0) {
    // An empty set is still allocated, and the destructor does not run when the constructor
    // throws, so it is freed here.
    if (sorted_)
      fc.FontSetDestroy(sorted_);
    const std::string shortage = descriptorShortage();
    throw PlatformError(shortage.empty()
                            ? "no font is installed: fontconfig found none for \"" + family_ + "\""
                            : "cannot read the fonts: " + shortage);
  }
  // Released last: until here a throw lets the unique_ptr free the pattern.
  pattern_ = pattern.release();
}

FontMatches::~FontMatches() {
  fc_.FontSetDestroy(sorted_);
  fc_.PatternDestroy(pattern_);
}

// What FcFontMatch would give for this font: the request's own settings
// (size, synthetic bold) applied to it.
FontFile FontMatches::at(int i) const {
  // The prepared pattern is a new one, owned here. `i` is not checked and must lie in 0..size() -
  // 1.
  Pattern match(fc_.FontRenderPrepare(config_, pattern_, sorted_->fonts[i]));
  return match ? toFontFile(fc_, *match, family_) : FontFile{};
}

}  // namespace gui::services::unix

namespace gui::platform {

using services::unix::FontMatches;
using services::unix::sharedFontSystem;

std::string defaultUiFontFamily() {
  const auto system = sharedFontSystem();
  if (const auto* files = system->found(FontRequest{}); files && !files->empty())
    return files->front().family;
  // Entry 0 exists, since the constructor throws on an empty set.
  return FontMatches(system->config(), FontRequest{}).at(0).family;
}

}  // namespace gui::platform
