#pragma once

#include <cstdint>
#include <vector>

#include "tools/artwork/raster.h"

namespace artwork {

struct Quantised {
  std::vector<Rgba> palette;          // opaque colours, at most the requested count
  std::vector<std::uint8_t> indices;  // one per input colour, into palette
};

// Median cut over the distinct colours (alpha ignored), weighted by how often each occurs. Ties are
// broken by colour value, so the same input always gives the same palette.
Quantised quantise(const std::vector<Rgba>& colours, int maxColours);

}  // namespace artwork
