#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/errors.h"
#include "framework/platform/services.h"

namespace gui::platform {
namespace {

float advanceOf(FontFace& face, std::u32string_view text) {
  float width = 0;
  for (char32_t c : text) width += face.glyph(c).advance;
  return width;
}

// The default user-interface family at this size and weight.
FontRequest uiFont(float pixelSize, int weight = 400) {
  FontRequest request;
  request.pixelSize = pixelSize;
  request.weight = weight;
  return request;
}

TEST(Fonts, DefaultFamilyHasAName) {
  EXPECT_FALSE(defaultUiFontFamily().empty());
}

TEST(Fonts, CapitalAHasInkAboveTheBaseline) {
  auto face = openFont(uiFont(14));
  const Glyph& a = face->glyph(U'A');
  ASSERT_GT(a.width, 0);
  ASSERT_GT(a.height, 0);
  ASSERT_EQ(a.coverage.size(), size_t(a.width) * a.height);
  EXPECT_EQ(*std::max_element(a.coverage.begin(), a.coverage.end()), 255);
  EXPECT_GT(a.top, 5);
  EXPECT_LE(a.top, 14);
  EXPECT_GT(a.advance, 5);
  EXPECT_LT(a.advance, 14);
}

TEST(Fonts, BoldIsWiderThanRegular) {
  auto regular = openFont(uiFont(14, 400));
  auto bold = openFont(uiFont(14, 700));
  EXPECT_GT(advanceOf(*bold, U"AGUARDE ....."), advanceOf(*regular, U"AGUARDE ....."));
}

TEST(Fonts, MetricsFitTheSize) {
  for (float size : {9.5f, 14.0f, 40.0f}) {
    SCOPED_TRACE(size);
    const FontMetrics m = openFont(uiFont(size))->metrics();
    EXPECT_GT(m.ascent, 0.6f * size);
    EXPECT_LT(m.ascent, 1.3f * size);
    EXPECT_GT(m.descent, 0.1f * size);
    EXPECT_LT(m.descent, 0.5f * size);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent - 1);
    EXPECT_LT(m.lineHeight, 2 * size);
  }
}

TEST(Fonts, KerningIsFiniteForAnyPair) {
  auto face = openFont(uiFont(14));
  for (std::u32string_view pair : {U"AV", U"To", U"AA", U"A\U0010FFFF"}) {
    const float k = face->kerning(pair[0], pair[1]);
    EXPECT_TRUE(std::isfinite(k));
    EXPECT_LT(std::abs(k), 14);
  }
}

TEST(Fonts, GlyphStaysValidWhileManyOthersAreCached) {
  auto face = openFont(uiFont(14));
  const Glyph& a = face->glyph(U'A');
  const Glyph copy = a;
  for (char32_t c = 0x20; c < 0x600; ++c) face->glyph(c);
  EXPECT_EQ(&face->glyph(U'A'), &a);
  EXPECT_EQ(a.coverage, copy.coverage);
  EXPECT_EQ(a.advance, copy.advance);
}

// A machine with no fonts: fontconfig reads a configuration that names no
// font folder. The configuration is read when no face is open, as here.
class NoFontsInstalled : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* file = std::getenv("FONTCONFIG_FILE"))
      saved_ = file;
    const std::string path = testing::TempDir() + "no-fonts.conf";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(NoFontsInstalled, FontRequestsFailWithAPlatformError) {
  EXPECT_THROW(openFont(uiFont(14)), PlatformError);
  EXPECT_THROW(defaultUiFontFamily(), PlatformError);
}

// A font that fontconfig indexes, as its header and tables are in place, but
// whose outlines are garbage: every glyph fails to load.
void writeBrokenCopy(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return (uint8_t(font[at]) << 8) | uint8_t(font[at + 1]); };
  auto u32 = [&](size_t at) { return (uint32_t(u16(at)) << 16) | u16(at + 2); };
  for (size_t table = 0; table < size_t(u16(4)); ++table) {
    const size_t entry = 12 + 16 * table;
    if (font.compare(entry, 4, "glyf") == 0)
      std::fill_n(font.begin() + u32(entry + 8), u32(entry + 12), '\xff');
  }
  std::ofstream(to, std::ios::binary) << font;
}

// The best match for the default family is a broken copy of the font that
// would otherwise be chosen; the real font folders hold the ones after it.
class BrokenBestMatch : public testing::Test {
 protected:
  static constexpr const char* kGood = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  void SetUp() override {
    if (!std::ifstream(kGood))
      GTEST_SKIP() << kGood << " is not installed (scripts/install-deps.sh)";
    if (const char* file = std::getenv("FONTCONFIG_FILE"))
      saved_ = file;
    folder_ = testing::TempDir() + "broken-fonts-" + std::to_string(getpid());
    std::filesystem::create_directories(folder_ + "/fonts");
    writeBrokenCopy(kGood, folder_ + "/fonts/DejaVuSans.ttf");
  }
  void TearDown() override {
    if (saved_) {
      setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
    std::filesystem::remove_all(folder_);
  }

  // Fonts from the broken folder and, when `withGood`, from the installed ones.
  void useFonts(bool withGood) {
    const std::string path = folder_ + "/fonts.conf";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << folder_
                        << "/fonts</dir>\n"
                        << (withGood ? "<dir>/usr/share/fonts</dir>\n" : "")
                        << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                        << "<cachedir>" << folder_ << "/cache</cachedir>\n</fontconfig>\n";
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
  std::string folder_;
};

// The next match is the intact file: the same glyphs as without the copy.
TEST_F(BrokenBestMatch, TheNextMatchDraws) {
  const Glyph intact = openFont(uiFont(14))->glyph(U'X');
  useFonts(true);
  auto face = openFont(uiFont(14));
  const Glyph& x = face->glyph(U'X');
  EXPECT_GT(x.width, 0);
  EXPECT_EQ(x.advance, intact.advance);
  EXPECT_EQ(x.coverage, intact.coverage);
}

TEST_F(BrokenBestMatch, FailsWithAPlatformErrorWhenNoneDraws) {
  useFonts(false);
  try {
    openFont(uiFont(14));
    FAIL() << "a broken font was opened";
  } catch (const PlatformError& error) {
    EXPECT_NE(std::string_view(error.what()).find("no installed font can be drawn"),
              std::string_view::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace gui::platform
