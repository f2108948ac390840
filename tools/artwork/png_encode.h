#pragma once

#include <cstdint>
#include <vector>

#include "tools/artwork/raster.h"

namespace artwork {

// 8-bit RGBA, non-interlaced, tagged sRGB (perceptual) with the matching gamma of 1/2.2.
// Throws std::runtime_error with libpng's message when encoding fails.
std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace artwork
