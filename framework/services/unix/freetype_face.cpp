// Glyphs rasterized by FreeType: 8-bit anti-aliased coverage with light
// hinting, which snaps outlines vertically only and so keeps the shapes and
// spacing of the design at small sizes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/errors.h"
#include "framework/platform/services.h"
#include "framework/services/unix/descriptor_limit.h"
#include "framework/services/unix/font_match.h"
#include "framework/services/unix/font_stream.h"
#include "framework/services/unix/font_system.h"

namespace gui::services::unix {
namespace {

struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// Far above any text the program draws; it keeps the 26.6 size in range.
constexpr float kMaxPixelSize = 4096;

float fromFixed(FT_Pos value) {
  return float(value) / 64.0f;
}

std::string describe(char32_t codepoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(codepoint));
  return text;
}

class FreeTypeFace final : public platform::FontFace {
 public:
  FreeTypeFace(std::shared_ptr<FontSystem> system, const FontFile& file, float pixelSize)
      : system_(std::move(system)), stream_(file.path), name_(file.path), embolden_(file.embolden) {
    FT_Face face = nullptr;
    const FT_Open_Args args = stream_.args();
    if (FT_Open_Face(system_->freetype(), &args, file.index, &face) != 0) {
      throw PlatformError("FreeType cannot open the font file " + name_);
    }
    face_.reset(face);
    // Outlines only: bitmap strikes have no anti-aliased coverage to give.
    if (!FT_IS_SCALABLE(face))
      throw PlatformError("the font " + name_ + " is not scalable");
    if (!(pixelSize > 0 && pixelSize <= kMaxPixelSize) ||
        FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72) != 0) {
      throw PlatformError("the font " + name_ + " cannot be set to " + std::to_string(pixelSize) +
                          " px");
    }
  }

  platform::FontMetrics metrics() const override {
    const FT_Size_Metrics& size = face_->size->metrics;
    return {fromFixed(size.ascender), -fromFixed(size.descender), fromFixed(size.height)};
  }

  // unordered_map nodes never move, so the references handed out stay valid.
  // Loads the outlines of printable ASCII without rendering or keeping
  // them; throws PlatformError on the first that fails.
  void checkOutlines() {
    for (char32_t c = 0x20; c < 0x7f; ++c) load(c);
  }

  const platform::Glyph& glyph(char32_t codepoint) override {
    auto found = glyphs_.find(codepoint);
    if (found == glyphs_.end())
      found = glyphs_.emplace(codepoint, render(codepoint)).first;
    return found->second;
  }

  float kerning(char32_t left, char32_t right) override {
    FT_Face face = face_.get();
    if (!FT_HAS_KERNING(face))
      return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0) {
      return 0;
    }
    return fromFixed(delta.x);
  }

 private:
  void load(char32_t codepoint) {
    if (FT_Load_Char(face_.get(), codepoint, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
      throw PlatformError("the font " + name_ + " cannot load " + describe(codepoint));
  }

  platform::Glyph render(char32_t codepoint) {
    FT_Face face = face_.get();
    load(codepoint);
    FT_GlyphSlot slot = face->glyph;
    if (embolden_)
      FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0 ||
        slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      throw PlatformError("the font " + name_ + " cannot render " + describe(codepoint));
    }
    return copyCoverage(*slot);
  }

  static platform::Glyph copyCoverage(const FT_GlyphSlotRec& slot) {
    const FT_Bitmap& bitmap = slot.bitmap;
    platform::Glyph glyph;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.left = slot.bitmap_left;
    glyph.top = slot.bitmap_top;
    glyph.advance = fromFixed(slot.advance.x);
    glyph.coverage.resize(size_t(glyph.width) * glyph.height);
    // A negative pitch means the rows are stored bottom up.
    const unsigned char* top =
        bitmap.pitch < 0 ? bitmap.buffer - bitmap.pitch * (glyph.height - 1) : bitmap.buffer;
    for (int y = 0; y < glyph.height; ++y) {
      const unsigned char* row = top + y * bitmap.pitch;
      std::copy(row, row + glyph.width, glyph.coverage.begin() + y * glyph.width);
    }
    return glyph;
  }

  // Declared before the face, so the face is released first.
  std::shared_ptr<FontSystem> system_;
  FontStream stream_;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> face_;
  std::string name_;
  bool embolden_;
  std::unordered_map<char32_t, platform::Glyph> glyphs_;
};

// A file fontconfig could index can still be broken where it matters: its
// outlines. A face that cannot load printable ASCII counts as unusable.
std::unique_ptr<platform::FontFace> openUsableFace(std::shared_ptr<FontSystem> system,
                                                   const FontFile& file, float pixelSize) {
  auto face = std::make_unique<FreeTypeFace>(std::move(system), file, pixelSize);
  face->checkOutlines();
  return face;
}

// The first of fontconfig's matches that opens and draws; remembered for the
// request's family and style.
std::unique_ptr<platform::FontFace> lookUpFace(const std::shared_ptr<FontSystem>& system,
                                               const platform::FontRequest& request) {
  const FontMatches matches(system->config(), request);
  std::string firstFailure;
  for (int i = 0; i < matches.size(); ++i) {
    const FontFile file = matches.at(i);
    if (file.path.empty())
      continue;
    try {
      auto face = openUsableFace(system, file, request.pixelSize);
      system->remember(request, {file});
      return face;
    } catch (const PlatformError& error) {
      if (firstFailure.empty())
        firstFailure = error.what();
    }
  }
  const std::string shortage = descriptorShortage();
  if (!shortage.empty())
    throw PlatformError("cannot read the fonts: " + shortage);
  throw PlatformError("no installed font can be drawn (" + std::to_string(matches.size()) +
                      " tried); the best match: " + firstFailure);
}

}  // namespace

}  // namespace gui::services::unix

namespace gui::platform {

using services::unix::FontFile;
using services::unix::lookUpFace;
using services::unix::openUsableFace;
using services::unix::sharedFontSystem;

std::unique_ptr<FontFace> openFont(const FontRequest& request) {
  auto system = sharedFontSystem();
  if (const auto* files = system->found(request)) {
    for (const FontFile& file : *files) {
      try {
        return openUsableFace(system, file, request.pixelSize);
      } catch (const PlatformError&) {
        // the next one, then a lookup of all
      }
    }
    system->forget(request);
  }
  return lookUpFace(system, request);
}

}  // namespace gui::platform
