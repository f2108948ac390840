// The platform's fonts as the label layout relies on them: the default
// user-interface family, glyph coverage and advances, metrics that follow the
// pixel size, kerning, and glyphs that stay put in the face's cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "framework/base/errors.h"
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
  EXPECT_LE(a.top, face->metrics().ascent);
  EXPECT_GT(a.advance, 5);
  EXPECT_LT(a.advance, 14);
}

TEST(Fonts, BlankGlyphsHaveAnAdvanceAndNoBitmap) {
  auto face = openFont(uiFont(14));
  for (char32_t blank : {U' ', U'\u00A0'}) {
    SCOPED_TRACE(int(blank));
    const Glyph& g = face->glyph(blank);
    EXPECT_EQ(g.width * g.height, 0);
    EXPECT_TRUE(g.coverage.empty());
    EXPECT_GT(g.advance, 0);
  }
}

TEST(Fonts, BoldIsWiderThanRegular) {
  auto regular = openFont(uiFont(14, 400));
  auto bold = openFont(uiFont(14, 700));
  EXPECT_GT(advanceOf(*bold, U"AGUARDE ....."), advanceOf(*regular, U"AGUARDE ....."));
}

// GDI's line height is the cell height plus leading. FreeType rounds the
// ascender and descender of a hinted size up to whole pixels and the line
// height to the nearest, so their sum may pass the line height by up to two.
#ifdef _WIN32
constexpr float kRoundingSlack = 0;
#else
constexpr float kRoundingSlack = 2;
#endif

TEST(Fonts, MetricsFitTheSize) {
  for (float size : {9.0f, 9.5f, 14.0f, 28.0f, 40.0f}) {
    SCOPED_TRACE(size);
    const FontMetrics m = openFont(uiFont(size))->metrics();
    EXPECT_GT(m.ascent, 0.6f * size);
    EXPECT_LT(m.ascent, 1.3f * size);
    EXPECT_GT(m.descent, 0.1f * size);
    EXPECT_LT(m.descent, 0.5f * size);
    // The size is the character height, so ascent and descent together
    // exceed it, but not by much.
    EXPECT_GT(m.ascent + m.descent, size);
    EXPECT_LT(m.ascent + m.descent, 2 * size);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent - kRoundingSlack);
    EXPECT_LT(m.lineHeight, 2 * size);
  }
}

TEST(Fonts, KerningIsFiniteForAnyPair) {
  for (float size : {9.0f, 14.0f, 28.0f}) {
    auto face = openFont(uiFont(size));
    for (std::u32string_view pair : {U"AV", U"To", U"AA", U"A\U0010FFFF"}) {
      SCOPED_TRACE(testing::Message() << size << " " << int(pair[1]));
      const float k = face->kerning(pair[0], pair[1]);
      EXPECT_TRUE(std::isfinite(k));
      EXPECT_LT(std::abs(k), size);
    }
  }
}

TEST(Fonts, GlyphStaysValidWhileManyOthersAreCached) {
  auto face = openFont(uiFont(14));
  const Glyph& a = face->glyph(U'A');
  const Glyph copy = a;
  for (char32_t c = 0x20; c < 0x600; ++c) face->glyph(c);
  face->glyph(U'\U0001F600');
  EXPECT_EQ(&face->glyph(U'A'), &a);
  EXPECT_EQ(a.coverage, copy.coverage);
  EXPECT_EQ(a.advance, copy.advance);
}

TEST(Fonts, RefusesSizesNoFontHas) {
  for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(openFont(uiFont(size)), PlatformError);
  }
}

}  // namespace
}  // namespace gui::platform
