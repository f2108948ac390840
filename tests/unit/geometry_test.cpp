// Pixel edges come out as std::floor and std::ceil held to the pixel range,
// whatever a layout computes: fractions either side of zero, whole numbers,
// the range's limits, magnitudes no int holds, infinities and NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "framework/base/geometry.h"

using namespace gui;

namespace {

void expectStandardRounding(std::initializer_list<double> values) {
  for (const double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(floorPixel(v), saturatedPixel(std::floor(v)));
    EXPECT_EQ(ceilPixel(v), saturatedPixel(std::ceil(v)));
  }
}

TEST(PixelEdges, AreTheStandardRoundingHeldInRange) {
  constexpr double kLimit = kPixelLimit;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  expectStandardRounding({0.0, -0.0, 0.25, 0.5, 0.75, 1.0, -0.25, -0.5, -1.0, -1.5});
  expectStandardRounding({std::nextafter(1.0, 0.0), std::nextafter(-1.0, 0.0), 1919.999, 1920.0});
  expectStandardRounding({kLimit - 1.5, kLimit - 1, kLimit - 0.5, kLimit, kLimit + 0.5});
  expectStandardRounding({-kLimit + 1, -kLimit + 0.5, -kLimit, -kLimit - 0.5});
  expectStandardRounding({4503599627370497.0, 1e300, -1e300, kInfinity, -kInfinity, std::nan("")});
}

}  // namespace
