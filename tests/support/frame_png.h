// Saves a frame as a PNG over a flat desktop colour, so a person can look at
// what the window would show. Only where libpng is at hand (Linux).
#pragma once

#include <string>

#include "framework/base/bitmap.h"

namespace testing_support {

// Writes `frame` composited over `desktop` (0xRRGGBB) into the frame
// directory the build names; does nothing where frames are not saved.
void saveFrame(const gui::Bitmap& frame, const std::string& name, uint32_t desktop = 0x4080C0);

}  // namespace testing_support
