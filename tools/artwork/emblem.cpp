#include "tools/artwork/emblem.h"

namespace artwork {
namespace {

// Three tiles and two gaps span the unit square.
constexpr double kGap = 0.06;
constexpr double kTile = (1.0 - 2.0 * kGap) / 3.0;
constexpr double kPitch = kTile + kGap;
constexpr double kCornerRadius = 0.26 * kTile;
// The corner tiles sit back so the letter leads.
constexpr double kInsetScale = 0.5;

// Saturated and light enough to hold their own over a dark dimming layer.
constexpr Rgba kBar{255, 190, 38, 255};
constexpr Rgba kStem{255, 92, 53, 255};
constexpr Rgba kCorner{38, 160, 255, 255};

Shape tile(int column, int row, double scale, Rgba colour) {
  const double half = kTile * scale / 2.0;
  return {{(column + 0.5) * kPitch - kGap / 2.0, (row + 0.5) * kPitch - kGap / 2.0, half, half,
           kCornerRadius * scale},
          colour};
}

}  // namespace

std::vector<Shape> emblem() {
  return {
      tile(0, 0, 1.0, kBar),
      tile(1, 0, 1.0, kBar),
      tile(2, 0, 1.0, kBar),
      tile(1, 1, 1.0, kStem),
      tile(1, 2, 1.0, kStem),
      tile(0, 1, kInsetScale, kCorner),
      tile(2, 1, kInsetScale, kCorner),
      tile(0, 2, kInsetScale, kCorner),
      tile(2, 2, kInsetScale, kCorner),
  };
}

}  // namespace artwork
