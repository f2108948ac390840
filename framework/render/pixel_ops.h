// Premultiplied-alpha arithmetic on packed 0xAARRGGBB pixels.
#pragma once

#include <cstdint>

#include "framework/core/bitmap.h"
#include "framework/core/types.h"

namespace gui::render {

// Multiplies all four channels by f / 255, rounding to nearest, two channels
// per multiply.
inline uint32_t scalePixel(uint32_t p, uint32_t f) {
  uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Source over destination, both premultiplied.
inline uint32_t over(uint32_t dst, uint32_t src) {
  return src + scalePixel(dst, 255 - alphaOf(src));
}

// An opacity of 0..1 as an 8-bit factor. The product is taken in single
// precision, as opacities are stored, so 0.7 gives 179.
inline uint32_t opacityToByte(float opacity) {
  if (!(opacity > 0.0f))
    return 0;
  if (opacity >= 1.0f)
    return 255;
  const float scaled = opacity * 255.0f;
  return static_cast<uint32_t>(scaled + 0.5f);
}

// A straight-alpha colour at an opacity, premultiplied.
inline uint32_t premultiply(TAlphaColor color, float opacity) {
  const uint32_t a = opacityToByte(opacity * (alphaOf(color) / 255.0f));
  return scalePixel(color | 0xFF000000u, a);
}

}  // namespace gui::render
