#pragma once

#include <vector>

#include "tools/artwork/raster.h"

namespace artwork {

// The program's mark: a "T" laid in tesserae on a 3 x 3 grid, smaller tiles filling the corners.
std::vector<Shape> emblem();

}  // namespace artwork
