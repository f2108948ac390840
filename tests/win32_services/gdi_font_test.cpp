// GDI fonts: the system's user-interface font, glyph coverage, and the
// metrics the label layout relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "framework/core/errors.h"
#include "framework/platform/services.h"

namespace gui::platform {
namespace {

FontRequest request(float pixelSize, int weight = 400, std::string family = {}) {
  FontRequest r;
  r.family = std::move(family);
  r.pixelSize = pixelSize;
  r.weight = weight;
  return r;
}

float advanceOf(FontFace& face, const std::u32string& text) {
  float sum = 0;
  for (char32_t c : text) {
    sum += face.glyph(c).advance;
  }
  return sum;
}

TEST(GdiFont, DefaultFamilyIsNamed) {
  EXPECT_FALSE(defaultUiFontFamily().empty());
}

TEST(GdiFont, LetterHasCoverageAboveTheBaseline) {
  const auto face = openFont(request(14));
  const Glyph& a = face->glyph(U'A');
  ASSERT_GT(a.width, 0);
  ASSERT_GT(a.height, 0);
  ASSERT_EQ(a.coverage.size(), size_t(a.width) * a.height);
  EXPECT_GT(*std::max_element(a.coverage.begin(), a.coverage.end()), 128);
  EXPECT_GT(a.top, 0);
  EXPECT_LE(a.top, face->metrics().ascent);
  EXPECT_GT(a.advance, 0);
}

TEST(GdiFont, BlankGlyphsHaveAnAdvanceAndNoBitmap) {
  const auto face = openFont(request(14));
  for (char32_t blank : {U' ', U'\u00A0'}) {
    const Glyph& g = face->glyph(blank);
    EXPECT_EQ(g.width * g.height, 0);
    EXPECT_TRUE(g.coverage.empty());
    EXPECT_GT(g.advance, 0);
  }
}

TEST(GdiFont, BoldIsWiderThanRegular) {
  const std::u32string text = U"AGUARDE .....";
  const auto regular = openFont(request(14));
  const auto bold = openFont(request(14, 700));
  EXPECT_GT(advanceOf(*bold, text), advanceOf(*regular, text));
}

TEST(GdiFont, MetricsFollowThePixelSize) {
  for (float size : {9.0f, 14.0f, 28.0f}) {
    SCOPED_TRACE(size);
    const auto face = openFont(request(size));
    const FontMetrics m = face->metrics();
    EXPECT_GT(m.descent, 0);
    // The size is the character height, so ascent and descent together
    // exceed it, but not by much.
    EXPECT_GT(m.ascent + m.descent, size);
    EXPECT_LT(m.ascent + m.descent, 2 * size);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent);
    EXPECT_LT(std::abs(face->kerning(U'A', U'V')), size);
  }
}

TEST(GdiFont, GlyphReferencesOutliveLaterGlyphs) {
  const auto face = openFont(request(14));
  const Glyph& a = face->glyph(U'A');
  const std::vector<uint8_t> coverage = a.coverage;
  for (char32_t c = 0x20; c < 0x250; ++c) {
    face->glyph(c);
  }
  face->glyph(U'\U0001F600');
  EXPECT_EQ(&face->glyph(U'A'), &a);
  EXPECT_EQ(a.coverage, coverage);
}

TEST(GdiFont, RefusesRequestsNoFontCanMeet) {
  const FontRequest cases[] = {
      request(0), request(std::numeric_limits<float>::quiet_NaN()),
      request(14, 400, std::string(40, 'x')),  // longer than any face name
      request(14, 400, "\xC3"),                // cut UTF-8
  };
  for (const FontRequest& r : cases) {
    SCOPED_TRACE(r.family);
    EXPECT_THROW(openFont(r), PlatformError);
  }
}

}  // namespace
}  // namespace gui::platform
