#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "tools/artwork/palette.h"

namespace artwork {
namespace {

constexpr int kStep = 17;  // 16 levels per channel, 0 to 255

// Every colour of a 16 x 16 x 16 cube, each once.
std::vector<Rgba> cube() {
  std::vector<Rgba> colours;
  for (int i = 0; i < 16 * 16 * 16; ++i) {
    colours.push_back({static_cast<std::uint8_t>(i % 16 * kStep),
                       static_cast<std::uint8_t>(i / 16 % 16 * kStep),
                       static_cast<std::uint8_t>(i / 256 * kStep), 255});
  }
  return colours;
}

int channelError(Rgba a, Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(Quantise, KeepsEveryColourWhenThereAreFewEnough) {
  const std::vector<Rgba> colours = {
      {255, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}};
  const Quantised result = quantise(colours, 255);
  ASSERT_EQ(result.palette.size(), 3u);
  ASSERT_EQ(result.indices.size(), colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgba expected{colours[i].r, colours[i].g, colours[i].b, 255};
    EXPECT_EQ(result.palette[result.indices[i]], expected) << "colour " << i;
  }
}

TEST(Quantise, ReducesManyColoursToTheLimitWithBoundedError) {
  const std::vector<Rgba> colours = cube();
  const Quantised result = quantise(colours, 64);
  ASSERT_EQ(result.palette.size(), 64u);
  ASSERT_EQ(result.indices.size(), colours.size());
  int worst = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    ASSERT_LT(result.indices[i], result.palette.size());
    worst = std::max(worst, channelError(colours[i], result.palette[result.indices[i]]));
  }
  // 64 boxes over a 16-level cube are 4 levels wide; no colour is further than two levels off.
  EXPECT_LE(worst, 2 * kStep);
}

TEST(Quantise, PaletteDoesNotDependOnPixelOrder) {
  std::vector<Rgba> colours = cube();
  const Quantised forward = quantise(colours, 100);
  std::reverse(colours.begin(), colours.end());
  const Quantised backward = quantise(colours, 100);
  EXPECT_EQ(forward.palette, backward.palette);
}

TEST(Quantise, RejectsImpossibleSizesAndAcceptsNoColours) {
  EXPECT_THROW(quantise(cube(), 0), std::invalid_argument);
  EXPECT_THROW(quantise(cube(), 257), std::invalid_argument);
  EXPECT_TRUE(quantise({}, 16).palette.empty());
}

}  // namespace
}  // namespace artwork
