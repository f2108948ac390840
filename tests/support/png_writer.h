// PNG files made in memory for the decoder tests: whole images from packed
// rows, and byte-level surgery for damaged ones. Only zlib is used, so the
// same fixtures are made on every platform the decoders run on.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pngtest {

enum ColourType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;
};

// The one colour a tRNS chunk makes transparent in a grey or RGB image.
struct ColourKey {
  uint16_t red = 0, green = 0, blue = 0, grey = 0;
};

struct PngImage {
  int width = 1;
  int height = 1;
  uint8_t colorType = kRgba;
  uint8_t bitDepth = 8;  // written as given, so a header may claim any depth
  bool interlaced = false;
  // The filter method of every row of a non-interlaced image: 0 none, 1 sub,
  // 2 up, 3 average, 4 Paeth.
  uint8_t filter = 0;
  std::vector<PaletteEntry> palette{};
  std::vector<uint8_t> paletteAlpha{};          // tRNS of a palette image
  std::optional<ColourKey> transparentColor{};  // tRNS of a grey or RGB image
  std::vector<uint8_t> rows{};  // all rows, packed as stored (16-bit samples big-endian)
  // The compressed data is split into IDAT chunks of at most this size.
  size_t idatBytes = 8192;
};

// Interlaced images must have whole bytes per pixel (a bit depth of 8 or 16).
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
