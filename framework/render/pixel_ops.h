// Premultiplied-alpha arithmetic on packed 0xAARRGGBB pixels.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "framework/base/bitmap.h"
#include "framework/base/color.h"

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

// Whole vectors stay inside the loops below: passed to or from a function
// they would be an ABI matter between SSE2 and AVX builds.
using PixelBytes = uint8_t __attribute__((vector_size(16)));
using PixelLanes = uint16_t __attribute__((vector_size(32)));

// Sets `n` pixels to one value, four at a time: the loop the library's fill
// compiles to here goes one pixel at a time.
inline void fillRow(uint32_t* out, int n, uint32_t value) {
  const uint32_t four[4] = {value, value, value, value};
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(out + i, four, sizeof four);
  for (; i < n; ++i) out[i] = value;
}
// Copies `n` premultiplied pixels scaled by factor / 255: what blending
// them over transparency gives, without reading what is under them (a
// picture fading in over nothing, as a compositor then puts it over the
// rest).
inline void scaleRow(uint32_t* out, const uint32_t* in, int n, uint32_t factor) {
  if (factor == 255) {
    std::memcpy(out, in, size_t(n) * 4);
    return;
  }
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    PixelBytes src;
    std::memcpy(&src, in + i, sizeof src);
    // x / 255 rounded is (x + 128 + ((x + 128) >> 8)) >> 8 for x up to 255 * 255.
    PixelLanes s = __builtin_convertvector(src, PixelLanes) * uint16_t(factor) + 128;
    s = (s + (s >> 8)) >> 8;
    src = __builtin_convertvector(s, PixelBytes);
    std::memcpy(out + i, &src, sizeof src);
  }
  for (; i < n; ++i) out[i] = scalePixel(in[i], factor);
}

// Draws `n` premultiplied pixels, each scaled by factor / 255, over what is
// under them: the pixels of `out` or, given `uniform`, that one value, which
// `out` need not hold yet (it is written where the source is clear). Four
// pixels go at a time as sixteen 16-bit lanes (SSE2 or NEON, as the target
// has), since this loop is what an animation frame costs.
inline void blendRow(uint32_t* out, const uint32_t* in, int n, uint32_t factor,
                     std::optional<uint32_t> uniform = std::nullopt) {
  if (uniform == 0u)
    return scaleRow(out, in, n, factor);
  const uint16_t f = uint16_t(factor);
  const uint32_t under[4] = {uniform.value_or(0), uniform.value_or(0), uniform.value_or(0),
                             uniform.value_or(0)};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t words[2];
    std::memcpy(words, in + i, sizeof words);
    if ((words[0] | words[1]) == 0) {  // clear pixels leave what is under them
      if (uniform)
        std::memcpy(out + i, under, sizeof under);
      continue;
    }
    PixelBytes src, dst;
    std::memcpy(&src, words, sizeof src);
    std::memcpy(&dst, uniform ? under : out + i, sizeof dst);
    // As in scaleRow.
    PixelLanes s = __builtin_convertvector(src, PixelLanes) * f + 128;
    s = (s + (s >> 8)) >> 8;
    const PixelLanes a =
        __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    PixelLanes d = __builtin_convertvector(dst, PixelLanes) * (255 - a) + 128;
    d = s + ((d + (d >> 8)) >> 8);
    dst = __builtin_convertvector(d, PixelBytes);
    std::memcpy(out + i, &dst, sizeof dst);
  }
  for (; i < n; ++i) out[i] = over(uniform ? *uniform : out[i], scalePixel(in[i], factor));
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
