// PNG files made in memory for the decoder tests: whole images through
// libpng's writer, and byte-level surgery for damaged ones.
#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pngtest {

struct PngImage {
  int width = 1;
  int height = 1;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette{};
  std::vector<uint8_t> paletteAlpha{};             // tRNS of a palette image
  std::optional<png_color_16> transparentColor{};  // tRNS of a grey or RGB image
  std::vector<uint8_t> rows{};  // all rows, packed as stored (16-bit samples big-endian)
};

std::vector<uint8_t> encodePng(const PngImage& image);

// Signature, an IHDR claiming this size (8-bit RGBA) and IEND; no pixels.
std::vector<uint8_t> headerOnlyPng(uint32_t width, uint32_t height);

// Offsets (of the length field) of the chunks of this type, in file order.
std::vector<size_t> findChunks(const std::vector<uint8_t>& png, const char* type);
uint32_t chunkLength(const std::vector<uint8_t>& png, size_t chunk);
// Moves the last `tailBytes` of the chunk's data into a chunk of the same
// type right after it; returns the new chunk's offset.
size_t splitChunk(std::vector<uint8_t>& png, size_t chunk, uint32_t tailBytes);
// Recomputes the CRC of the chunk at this offset after its data were changed.
void updateCrc(std::vector<uint8_t>& png, size_t chunk);

}  // namespace pngtest
