// Fonts and glyph coverage through GDI: a font selected into a memory DC,
// glyphs as GDI's own 65-level antialiased bitmaps.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/base/errors.h"
#include "framework/platform/services.h"
#include "framework/services/win32/utf16.h"

namespace gui::platform {
namespace {

// Far above any size the program draws; keeps the height well inside GDI's range.
constexpr float kLargestPixelSize = 16384;

struct DcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using DcHandle = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The font the system uses for message boxes and dialogs: the closest thing
// Windows has to a user-interface font setting.
LOGFONTW messageFont() {
  NONCLIENTMETRICSW metrics{};
  // Windows reads cbSize to tell which layout of the structure it was given, and the call fails
  // without it.
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    throw PlatformError("cannot read the system's message font");
  }
  return metrics.lfMessageFont;
}

LOGFONTW describe(const FontRequest& request) {
  // Rounded to whole pixels before the range check: 12.5 becomes 13, 0.5 becomes 1 and passes, 0.4
  // becomes 0 and is refused. NaN and infinity count as 0, so they are refused too.
  const float size = std::isfinite(request.pixelSize) ? std::round(request.pixelSize) : 0;
  if (size < 1 || size > kLargestPixelSize) {
    throw PlatformError("font size " + std::to_string(request.pixelSize) + " px is out of range");
  }
  LOGFONTW font{};
  // An empty family borrows only the face name of the message font; size, weight and slant still
  // come from the request.
  if (request.family.empty()) {
    const LOGFONTW system = messageFont();
    std::copy(std::begin(system.lfFaceName), std::end(system.lfFaceName), font.lfFaceName);
  } else {
    const std::optional<std::wstring> wide = services::win32::toUtf16Exactly(request.family);
    if (!wide) {
      throw PlatformError("font family \"" + request.family + "\" is not valid UTF-8");
    }
    const std::wstring& family = *wide;
    // lfFaceName has LF_FACESIZE (32) units including the terminating zero, so 31 is the longest
    // name that fits. The zero is already there, from font{}.
    if (family.size() >= LF_FACESIZE) {
      throw PlatformError("font family \"" + request.family + "\" has too long a name");
    }
    std::copy(family.begin(), family.end(), font.lfFaceName);
  }
  font.lfHeight = -LONG(size);  // negative: the character height, not the cell's
  font.lfWeight = request.weight;
  font.lfItalic = request.italic;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_OUTLINE_PRECIS;  // glyph bitmaps need outlines
  font.lfQuality = ANTIALIASED_QUALITY;
  return font;
}

// Packs two UTF-16 units into one key, left in the high half: 0x41 and 0x56 give 0x00410056. Both
// must be at most 0xFFFF, or the bits of right would run into those of left; kerning() checks this
// before it calls.
uint32_t pairKey(char32_t left, char32_t right) {
  return uint32_t(left) << 16 | uint32_t(right);
}

std::string codepointName(char32_t codepoint) {
  // At most "U+", eight hex digits and the terminator, 11 characters.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", unsigned(codepoint));
  return name;
}

// GetGlyphOutlineW needs a matrix even for no transformation. A FIXED stores its fraction before
// its whole part, so {0, 1} is 1.0.
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// One font at one size. The font stays selected in dc_ for the life of the object, and every later
// GDI query relies on that. Kerning is read whole in the constructor, glyphs one by one as they
// are first asked for.
class GdiFontFace final : public FontFace {
 public:
  explicit GdiFontFace(const FontRequest& request);

  FontMetrics metrics() const override { return metrics_; }
  const Glyph& glyph(char32_t codepoint) override;
  float kerning(char32_t left, char32_t right) override;

 private:
  Glyph render(char32_t codepoint) const;
  std::vector<uint8_t> grayLevels(char32_t codepoint, GLYPHMETRICS& metrics) const;
  void loadKerning();

  std::string family_;
  FontHandle font_;
  DcHandle dc_;  // after the font: the DC is deleted before the font it holds
  FontMetrics metrics_;
  // Node-based, so the references glyph() hands out survive later inserts.
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<uint32_t, int> kerning_;
};

GdiFontFace::GdiFontFace(const FontRequest& request) {
  const LOGFONTW description = describe(request);
  family_ = services::win32::toUtf8(description.lfFaceName);
  font_.reset(CreateFontIndirectW(&description));
  dc_.reset(CreateCompatibleDC(nullptr));
  if (!font_ || !dc_) {
    throw PlatformError("cannot create the font \"" + family_ + "\"");
  }
  TEXTMETRICW text{};
  // Selected before anything is measured, since the metrics, kerning and glyph calls all work on
  // the DC's current font. A new memory DC maps one logical unit to one pixel, so their results
  // are pixels.
  const HGDIOBJ previous = SelectObject(dc_.get(), font_.get());
  if (!previous || previous == HGDI_ERROR || !GetTextMetricsW(dc_.get(), &text)) {
    throw PlatformError("cannot select the font \"" + family_ + "\"");
  }
  metrics_ = {float(text.tmAscent), float(text.tmDescent),
              float(text.tmHeight + text.tmExternalLeading)};
  loadKerning();
}

// Asks for the number of pairs, then for the pairs themselves. The loop is bound by both counts,
// so a second answer that differs from the first cannot take it past the end of the vector.
void GdiFontFace::loadKerning() {
  const DWORD count = GetKerningPairsW(dc_.get(), 0, nullptr);
  if (count == 0 || count == GDI_ERROR) {
    return;  // a font without kerning
  }
  std::vector<KERNINGPAIR> pairs(count);
  const DWORD filled = GetKerningPairsW(dc_.get(), count, pairs.data());
  for (DWORD i = 0; i < filled && i < count; ++i) {
    kerning_[pairKey(pairs[i].wFirst, pairs[i].wSecond)] = pairs[i].iKernAmount;
  }
}

// Draws a glyph on its first request and keeps it. When render() throws, nothing is stored, and
// the next request for that codepoint tries again.
const Glyph& GdiFontFace::glyph(char32_t codepoint) {
  auto found = glyphs_.find(codepoint);
  if (found == glyphs_.end()) {
    found = glyphs_.emplace(codepoint, render(codepoint)).first;
  }
  return found->second;
}

float GdiFontFace::kerning(char32_t left, char32_t right) {
  if (left > 0xFFFF || right > 0xFFFF) {
    return 0;  // GDI kerns UTF-16 units only
  }
  const auto found = kerning_.find(pairKey(left, right));
  return found == kerning_.end() ? 0 : float(found->second);
}

// Gray levels 0..64, rows padded to whole DWORDs; none for a glyph that draws
// nothing, such as a space.
std::vector<uint8_t> GdiFontFace::grayLevels(char32_t codepoint, GLYPHMETRICS& metrics) const {
  // GDI takes one UTF-16 unit; beyond those, the font's replacement glyph.
  const UINT character = codepoint <= 0xFFFF ? UINT(codepoint) : 0xFFFD;
  // The call without a buffer returns the bytes needed. Zero skips the second call, and GDI_ERROR,
  // a huge number, is kept from becoming the vector's size. The second call overwrites size, so
  // the one check below catches a failure of either.
  DWORD size =
      GetGlyphOutlineW(dc_.get(), character, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &kIdentity);
  std::vector<uint8_t> levels(size == GDI_ERROR ? 0 : size);
  if (!levels.empty()) {
    size = GetGlyphOutlineW(dc_.get(), character, GGO_GRAY8_BITMAP, &metrics, size, levels.data(),
                            &kIdentity);
  }
  if (size == GDI_ERROR) {
    throw PlatformError("font \"" + family_ + "\" gives no glyph for " + codepointName(codepoint));
  }
  return levels;
}

Glyph GdiFontFace::render(char32_t codepoint) const {
  GLYPHMETRICS metrics{};
  const std::vector<uint8_t> levels = grayLevels(codepoint, metrics);
  Glyph glyph;
  // Set before the early return: a space has no bitmap but still moves the pen.
  glyph.advance = metrics.gmCellIncX;
  if (levels.empty()) {
    return glyph;
  }
  // Rounds the row length up to a multiple of 4, as GDI pads it: 5 pixels take 8 bytes, 8 pixels
  // take 8. The coverage copied below is packed, without that padding.
  const size_t pitch = (size_t(metrics.gmBlackBoxX) + 3) & ~size_t(3);
  if (levels.size() < pitch * metrics.gmBlackBoxY) {
    throw PlatformError("font \"" + family_ + "\" gives a short bitmap for " +
                        codepointName(codepoint));
  }
  glyph.width = int(metrics.gmBlackBoxX);
  glyph.height = int(metrics.gmBlackBoxY);
  glyph.left = metrics.gmptGlyphOrigin.x;
  // The origin's y is the height of the bitmap's top edge above the baseline, positive upwards.
  glyph.top = metrics.gmptGlyphOrigin.y;
  glyph.coverage.resize(size_t(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      const unsigned level = std::min<unsigned>(levels[y * pitch + x], 64);
      // Scales 0..64 to 0..255, rounding to nearest: 1 gives 287 / 64 = 4, 32 gives 8192 / 64 =
      // 128, and 64 gives 16352 / 64 = 255.
      glyph.coverage[size_t(y) * glyph.width + x] = uint8_t((level * 255 + 32) / 64);
    }
  }
  return glyph;
}

}  // namespace

std::unique_ptr<FontFace> openFont(const FontRequest& request) {
  return std::make_unique<GdiFontFace>(request);
}

// The same name that describe() fills in for an empty family.
std::string defaultUiFontFamily() {
  return services::win32::toUtf8(messageFont().lfFaceName);
}

}  // namespace gui::platform
