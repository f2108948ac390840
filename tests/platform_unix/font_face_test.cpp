#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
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

}  // namespace
}  // namespace gui::platform
