// Glyphs rasterized by FreeType: 8-bit anti-aliased coverage with light
// hinting, which snaps outlines vertically only and so keeps the shapes and
// spacing of the design at small sizes.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "framework/services/unix/freetype_library.h"
#include "framework/services/unix/freetype_release.h"

namespace gui::services::unix {
namespace {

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

class FreeTypeFace;

// The faces open in FreeType's instance. Never destroyed: a face may close
// after the static destructors have run.
std::vector<FreeTypeFace*>& openFaces() {
  static auto* faces = new std::vector<FreeTypeFace*>;
  return *faces;
}

// A face keeps every glyph and kerning it has drawn, and holds FreeType's
// state (the open file and face) only while it draws new ones: closed, it
// opens the file again at the next glyph or pair it has not seen.
class FreeTypeFace final : public platform::FontFace {
 public:
  FreeTypeFace(std::shared_ptr<FontSystem> system, const FontFile& file, float pixelSize)
      : system_(std::move(system)),
        file_(file),
        pixelSize_(pixelSize),
        metrics_(open()),
        hasKerning_(FT_HAS_KERNING(face_)) {}
  ~FreeTypeFace() override { close(); }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  platform::FontMetrics metrics() const override { return metrics_; }

  // Loads the outlines of printable ASCII without rendering or keeping
  // them; throws PlatformError on the first that fails. Unscaled, and so
  // unhinted: light hinting (the auto-hinter's, or a CFF font's own) works
  // on the outline loaded this way, so a glyph that cannot load fails here
  // too, at a third of the cost; only the glyphs drawn are hinted.
  void checkOutlines() {
    for (char32_t c = 0x20; c < 0x7f; ++c) load(c, FT_LOAD_NO_SCALE);
  }

  // unordered_map nodes never move, so the references handed out stay valid.
  const platform::Glyph& glyph(char32_t codepoint) override {
    auto found = glyphs_.find(codepoint);
    if (found == glyphs_.end())
      found = glyphs_.emplace(codepoint, render(codepoint)).first;
    return found->second;
  }

  float kerning(char32_t left, char32_t right) override {
    if (!hasKerning_)
      return 0;
    const uint64_t pair = uint64_t(left) << 32 | right;
    auto found = kernings_.find(pair);
    if (found == kernings_.end())
      found = kernings_.emplace(pair, kerningOf(left, right)).first;
    return found->second;
  }

  // Lets go of the file and of FreeType's face; what was drawn stays.
  void close() {
    if (!face_)
      return;
    freetype().Done_Face(face_);
    face_ = nullptr;
    stream_.reset();
    std::erase(openFaces(), this);
  }

 private:
  // Opens the file and the face at the face's size; its metrics.
  platform::FontMetrics open() {
    const FreeType& ft = freetype();
    stream_ = std::make_unique<FontStream>(file_.path);
    const FT_Open_Args args = stream_->args();
    if (ft.Open_Face(ft.library, &args, file_.index, &face_) != 0) {
      face_ = nullptr;
      stream_.reset();
      throw PlatformError("FreeType cannot open the font file " + file_.path);
    }
    openFaces().push_back(this);
    try {
      // Outlines only: bitmap strikes have no anti-aliased coverage to give.
      if (!FT_IS_SCALABLE(face_))
        throw PlatformError("the font " + file_.path + " is not scalable");
      if (!(pixelSize_ > 0 && pixelSize_ <= kMaxPixelSize) ||
          ft.Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(pixelSize_ * 64)), 72, 72) != 0) {
        throw PlatformError("the font " + file_.path + " cannot be set to " +
                            std::to_string(pixelSize_) + " px");
      }
    } catch (const PlatformError&) {
      close();
      throw;
    }
    const FT_Size_Metrics& size = face_->size->metrics;
    return {fromFixed(size.ascender), -fromFixed(size.descender), fromFixed(size.height)};
  }

  FT_Face opened() {
    if (!face_)
      open();
    return face_;
  }

  void load(char32_t codepoint, FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) {
    if (freetype().Load_Char(opened(), codepoint, flags) != 0)
      throw PlatformError("the font " + file_.path + " cannot load " + describe(codepoint));
  }

  platform::Glyph render(char32_t codepoint) {
    load(codepoint);
    const FreeType& ft = freetype();
    FT_GlyphSlot slot = face_->glyph;
    if (file_.embolden)
      ft.GlyphSlot_Embolden(slot);
    if (ft.Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0 ||
        slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      throw PlatformError("the font " + file_.path + " cannot render " + describe(codepoint));
    }
    return copyCoverage(*slot);
  }

  float kerningOf(char32_t left, char32_t right) {
    const FreeType& ft = freetype();
    FT_Face face = opened();
    FT_Vector delta{};
    if (ft.Get_Kerning(face, ft.Get_Char_Index(face, left), ft.Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0) {
      return 0;
    }
    return fromFixed(delta.x);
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

  std::shared_ptr<FontSystem> system_;
  FontFile file_;
  float pixelSize_;
  std::unique_ptr<FontStream> stream_;
  FT_Face face_ = nullptr;
  platform::FontMetrics metrics_;
  bool hasKerning_;
  std::unordered_map<char32_t, platform::Glyph> glyphs_;
  std::unordered_map<uint64_t, float> kernings_;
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

void closeFreeType() {
  if (!freetypeLoaded())
    return;
  while (!openFaces().empty()) openFaces().back()->close();
  unloadFreeType();
  // What it took from the heap goes back to the system.
  malloc_trim(0);
}

}  // namespace gui::services::unix

namespace gui::platform {

using services::unix::FontFile;
using services::unix::lookUpFace;
using services::unix::openUsableFace;
using services::unix::sharedFontSystem;

std::unique_ptr<FontFace> openFont(const FontRequest& request) {
  services::unix::holdFreeType();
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
