#pragma once

#include <cstdint>
#include <vector>

#include "tools/artwork/raster.h"

namespace artwork {

// One image of an icon file, already encoded (a DIB or a PNG).
struct IconImage {
  int size = 0;
  int bitCount = 0;
  std::vector<std::uint8_t> data;
};

// 32-bit BGRA with straight alpha, plus an AND mask for fully transparent pixels.
std::vector<std::uint8_t> encodeDib32(const Image& image);

// 256-colour palettised DIB. Pixels under half opacity become transparent through the AND mask;
// palette slot 0 is black so that masked pixels leave the screen untouched.
std::vector<std::uint8_t> encodeDib8(const Image& image);

// The icon file: its directory, then the images in the order given.
std::vector<std::uint8_t> encodeIco(const std::vector<IconImage>& images);

}  // namespace artwork
