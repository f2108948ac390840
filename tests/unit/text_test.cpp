// Line breaking: greedy at spaces, kerning counted, long words kept whole.
#include <gtest/gtest.h>

#include <map>

#include "framework/render/text.h"

using namespace gui;

namespace {

// Every glyph 10 px wide, a space 5, and "AV" kerned closer by 3.
class FakeFace : public platform::FontFace {
 public:
  platform::FontMetrics metrics() const override { return {10, 3, 14}; }
  const platform::Glyph& glyph(char32_t c) override {
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) {
      platform::Glyph g;
      g.advance = c == U' ' ? 5 : 10;
      it = glyphs_.emplace(c, g).first;
    }
    return it->second;
  }
  float kerning(char32_t left, char32_t right) override {
    return left == U'A' && right == U'V' ? -3 : 0;
  }

 private:
  std::map<char32_t, platform::Glyph> glyphs_;
};

struct BreakCase {
  std::u32string text;
  float width;
  bool wrap;
  std::vector<std::u32string> lines;
};

TEST(Text, BreaksLinesGreedilyAtSpaces) {
  FakeFace face;
  const BreakCase cases[] = {
      {U"aa bb cc", 45, true, {U"aa bb", U"cc"}},  // "aa bb" is exactly 45
      {U"aa bb cc", 44.9f, true, {U"aa", U"bb", U"cc"}},
      {U"AV AV", 39, true, {U"AV AV"}},  // 17 + 5 + 17: kerning makes it fit
      {U"AV AV", 38, true, {U"AV", U"AV"}},
      {U"abcdefgh x", 30, true, {U"abcdefgh", U"x"}},  // a word wider than the box stays whole
      {U"aa bb\ncc", 1000, true, {U"aa bb", U"cc"}},
      {U"aa bb cc", 10, false, {U"aa bb cc"}},
  };
  for (const BreakCase& c : cases) {
    EXPECT_EQ(render::breakLines(face, c.text, c.width, c.wrap), c.lines);
    for (const std::u32string& line : render::breakLines(face, c.text, c.width, c.wrap)) {
      if (c.wrap && line.find(U' ') != std::u32string::npos) {
        EXPECT_LE(render::measureLine(face, line), c.width);
      }
    }
  }
}

}  // namespace
