// Decodes a PNG straight to the size it is drawn at: rows stream from the
// platform's decoder through the area-averaging filter, so the full-size
// image is never held in memory.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/bitmap.h"

namespace gui::render {

Bitmap decodeScaled(std::span<const uint8_t> png, int width, int height);

}  // namespace gui::render
