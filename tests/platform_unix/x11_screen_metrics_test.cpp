// The parts of reading the X screen's metrics that need no server: which
// resource lines can set Xft.dpi, the scale a database asks for, and where a
// bogus monitor is clamped to.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/backends/x11/libraries.h"
#include "framework/backends/x11/screen_metrics.h"

namespace gui::backends::x11 {
namespace {

struct LinesCase {
  const char* what;
  std::string database, kept;
};

class DpiLines : public testing::TestWithParam<LinesCase> {};

TEST_P(DpiLines, KeepsExactlyTheLinesThatCanSetIt) {
  EXPECT_EQ(linesNamingDpi(GetParam().database), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Databases, DpiLines,
    testing::Values(
        LinesCase{"plain", "Xft.dpi:\t120\n", "Xft.dpi:\t120\n"},
        LinesCase{"among others", "a.b: 1\nXft.dpi: 144\nc*d: 2\n", "Xft.dpi: 144\n"},
        LinesCase{"any case, wildcards", "*DPI: 96\nXft.Dpi: 120\n", "*DPI: 96\nXft.Dpi: 120\n"},
        LinesCase{"no final newline", "x: 1\nXft.dpi: 96", "Xft.dpi: 96\n"},
        LinesCase{"continued onto the next line", "Xft.\\\ndpi: 96\nx: 1\n", "Xft.\\\ndpi: 96\n"},
        LinesCase{"an escaped backslash ends the line", "x: a\\\\\nXft.dpi: 96\n", "Xft.dpi: 96\n"},
        LinesCase{"none", "a: 1\nb: 2\n", ""}, LinesCase{"empty", "", ""}),
    [](const testing::TestParamInfo<LinesCase>& info) {
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(uint8_t(c)) ? c : '_';
      return name;
    });

TEST(DpiLines, TenMegabytesOfOtherResourcesLeaveNothing) {
  std::string database;
  for (int i = 0; database.size() < 10'000'000; ++i)
    database += "filler" + std::to_string(i) + ".resource: value\n";
  EXPECT_EQ(linesNamingDpi(database + "Xft.dpi: 192\n"), "Xft.dpi: 192\n");
}

// What a change of the database reads, as the start does: the last Xft.dpi
// set wins, and a database without one is the standard scale.
TEST(ResourceScale, ReadsXftDpiFromTheDatabase) {
  ASSERT_EQ(loadLibraries(), "");  // Xrm's parse
  const std::pair<std::string, double> cases[] = {
      {"Xft.dpi: 144\n", 1.5},
      {"Xft.dpi:\t120\nXft.dpi: 192\n", 2.0},
      {"xterm*faceName: Mono\nXft.dpi: 72\nXft.antialias: 1\n", 0.75},
      {"Xft.antialias: 1\n", 1.0},
      {"", 1.0},
  };
  for (const auto& [database, scale] : cases) EXPECT_EQ(resourceScale(database), scale) << database;
}

TEST(ClampToScreen, KeepsTheVisiblePartOrTakesTheScreen) {
  const PixelRect screen{0, 0, 1920, 1080};
  EXPECT_EQ(clampToScreen({0, 0, 1920, 1080}, screen), screen);
  EXPECT_EQ(clampToScreen({1920, 0, 1920, 1080}, {0, 0, 3840, 1080}),
            (PixelRect{1920, 0, 1920, 1080}));
  EXPECT_EQ(clampToScreen({5000, 3000, 1920, 1080}, screen), screen);
  EXPECT_EQ(clampToScreen({0, 0, 3840, 2160}, screen), screen);
  EXPECT_EQ(clampToScreen({960, -100, 1920, 1080}, screen), (PixelRect{960, 0, 960, 980}));
  EXPECT_EQ(clampToScreen({0, 0, 0, 0}, screen), screen);
}

}  // namespace
}  // namespace gui::backends::x11
