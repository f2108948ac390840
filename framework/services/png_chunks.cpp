/*
 * Walks a PNG's chunks from the signature to IEND without decompressing anything, and throws at
 * the first damage it finds. checkPngChunks moves an offset from chunk to chunk, takes the image
 * size from IHDR and has crc32 confirm the critical chunks. Bytes after IEND are not looked at.
 */
#include "framework/services/png_chunks.h"

#include <algorithm>
#include <array>
#include <string>

#include "framework/base/errors.h"
#include "framework/platform/services.h"

namespace gui::services {
namespace {

[[noreturn]] void fail(const std::string& problem) {
  throw DecodeError("PNG: " + problem);
}

// Computed at compile time: entry n is byte n after eight steps of the reflected CRC-32
// polynomial, so crc32 needs one lookup per byte.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

uint32_t crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
         uint32_t(bytes[at + 3]);
}

PngSize checkSize(uint32_t width, uint32_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width == 0 || height == 0)
    fail("the image has no pixels (" + size + ")");
  if (width > uint32_t(platform::kMaxImageSide) || height > uint32_t(platform::kMaxImageSide)) {
    fail("the image is " + size + " pixels, above the limit of " +
         std::to_string(platform::kMaxImageSide) + " per side");
  }
  return {width, height};
}

}  // namespace

PngSize checkPngChunks(std::span<const uint8_t> png) {
  static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
  const size_t matched = std::min(png.size(), kSignature.size());
  // Only the bytes present are compared, so a file cut after 3 matching bytes passes here and is
  // reported as truncated below.
  if (!std::equal(kSignature.begin(), kSignature.begin() + matched, png.begin()) || png.empty()) {
    fail("not a PNG image");
  }
  PngSize size;
  // The 12 bytes around the data are tested first, so the subtraction cannot wrap: in a 57-byte
  // file at offset 33, a length up to 12 passes.
  for (size_t at = kSignature.size();;) {
    // Each chunk: 4 bytes length, 4 bytes type, the data, 4 bytes checksum.
    if (png.size() < at + 12 || bigEndian(png, at) > png.size() - at - 12) {
      fail(at == kSignature.size() ? "truncated data (no header)" : "truncated data");
    }
    const uint32_t length = bigEndian(png, at);
    // The checksum covers the type and the data, but not the length.
    const auto typeAndData = png.subspan(at + 4, 4 + length);
    const std::string type(typeAndData.begin(), typeAndData.begin() + 4);
    if (at == kSignature.size()) {
      if (type != "IHDR" || length != 13)
        fail("the first chunk is not IHDR");
      size = checkSize(bigEndian(png, at + 8), bigEndian(png, at + 12));
    }
    // Ancillary chunks with a wrong checksum are skipped by decoders, as
    // libpng does by default; critical ones are refused.
    const bool critical = (typeAndData[0] & 0x20) == 0;
    // Bit 0x20 is the letter's case: 'I' (0x49) in IHDR has it clear, 't' (0x74) in tEXt has it
    // set.
    if (critical && crc32(typeAndData) != bigEndian(png, at + 8 + length)) {
      fail("bad CRC in the " + type + " chunk");
    }
    if (type == "IEND")
      return size;
    // The 13 data bytes of IHDR move the offset from 8 to 33.
    at += 12 + length;
  }
}

}  // namespace gui::services
