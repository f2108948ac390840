#include "tests/support/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pngtest {
namespace {

void putBigEndian32(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value >> 24);
  p[1] = uint8_t(value >> 16);
  p[2] = uint8_t(value >> 8);
  p[3] = uint8_t(value);
}

void append16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}

void appendChunk(std::vector<uint8_t>& png, const char* type, const uint8_t* data, size_t size) {
  const size_t at = png.size();
  png.resize(at + 12 + size);
  putBigEndian32(&png[at], uint32_t(size));
  std::memcpy(&png[at + 4], type, 4);
  if (size != 0)
    std::memcpy(&png[at + 8], data, size);
  updateCrc(png, at);
}

void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  appendChunk(png, type, data.data(), data.size());
}

std::vector<uint8_t> header(uint32_t width, uint32_t height, uint8_t depth, uint8_t type,
                            bool interlaced) {
  std::vector<uint8_t> data(13);
  putBigEndian32(&data[0], width);
  putBigEndian32(&data[4], height);
  data[8] = depth;
  data[9] = type;
  data[12] = interlaced ? 1 : 0;  // compression and filter method stay 0
  return data;
}

std::vector<uint8_t> transparency(const PngImage& image) {
  std::vector<uint8_t> data = image.paletteAlpha;
  if (image.transparentColor) {
    const ColourKey& key = *image.transparentColor;
    if (image.colorType == kGrey) {
      append16(data, key.grey);
    } else {
      append16(data, key.red);
      append16(data, key.green);
      append16(data, key.blue);
    }
  }
  return data;
}

std::vector<uint8_t> palette(const std::vector<PaletteEntry>& entries) {
  std::vector<uint8_t> data;
  for (const PaletteEntry& e : entries) data.insert(data.end(), {e.red, e.green, e.blue});
  return data;
}

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Each row behind its filter byte, filtered against the row above (none
// above the first) and the pixel `pixelBytes` to the left.
void appendRows(std::vector<uint8_t>& raw, const uint8_t* rows, size_t stride, int count,
                uint8_t filter, size_t pixelBytes) {
  for (int y = 0; y < count; ++y) {
    raw.push_back(filter);
    const uint8_t* row = rows + y * stride;
    const uint8_t* above = y > 0 ? row - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= pixelBytes ? row[i - pixelBytes] : 0, b = above ? above[i] : 0;
      const int c = above && i >= pixelBytes ? above[i - pixelBytes] : 0;
      const int predicted = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? paeth(a, b, c)
                                          : 0;
      raw.push_back(uint8_t(row[i] - predicted));
    }
  }
}

// The seven reduced images of Adam7, one after the other.
std::vector<uint8_t> interlacedRows(const PngImage& image, size_t stride) {
  struct Pass {
    int x0, y0, dx, dy;
  };
  constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  const size_t pixelBytes = stride / image.width;
  std::vector<uint8_t> raw;
  for (const Pass& p : kPasses) {
    if (p.x0 >= image.width || p.y0 >= image.height)
      continue;  // a pass with no pixels has no rows at all
    for (int y = p.y0; y < image.height; y += p.dy) {
      raw.push_back(0);
      for (int x = p.x0; x < image.width; x += p.dx) {
        const uint8_t* pixel = image.rows.data() + y * stride + x * pixelBytes;
        raw.insert(raw.end(), pixel, pixel + pixelBytes);
      }
    }
  }
  return raw;
}

std::vector<uint8_t> compress(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9) != Z_OK)
    throw std::runtime_error("zlib could not compress the test image");
  out.resize(size);
  return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const PngImage& image) {
  const size_t stride = image.rows.size() / image.height;
  if (image.interlaced && (image.bitDepth < 8 || stride % image.width != 0))
    throw std::invalid_argument("interlaced test images need whole bytes per pixel");
  std::vector<uint8_t> raw;
  if (image.interlaced) {
    raw = interlacedRows(image, stride);
  } else {
    appendRows(raw, image.rows.data(), stride, image.height, image.filter,
               std::max<size_t>(1, stride / size_t(image.width)));
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  appendChunk(png, "IHDR",
              header(image.width, image.height, image.bitDepth, image.colorType, image.interlaced));
  if (!image.palette.empty())
    appendChunk(png, "PLTE", palette(image.palette));
  if (!image.paletteAlpha.empty() || image.transparentColor)
    appendChunk(png, "tRNS", transparency(image));
  const std::vector<uint8_t> data = compress(raw);
  for (size_t at = 0; at < data.size(); at += image.idatBytes) {
    appendChunk(png, "IDAT", data.data() + at, std::min(image.idatBytes, data.size() - at));
  }
  appendChunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> headerOnlyPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  appendChunk(png, "IHDR", header(width, height, 8, kRgba, false));
  appendChunk(png, "IEND", {});
  return png;
}

uint32_t chunkLength(const std::vector<uint8_t>& png, size_t chunk) {
  return uint32_t(png[chunk]) << 24 | uint32_t(png[chunk + 1]) << 16 |
         uint32_t(png[chunk + 2]) << 8 | png[chunk + 3];
}

std::vector<size_t> findChunks(const std::vector<uint8_t>& png, const char* type) {
  std::vector<size_t> found;
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + chunkLength(png, at)) {
    if (std::memcmp(&png[at + 4], type, 4) == 0)
      found.push_back(at);
  }
  return found;
}

size_t splitChunk(std::vector<uint8_t>& png, size_t chunk, uint32_t tailBytes) {
  const uint32_t headLength = chunkLength(png, chunk) - tailBytes;
  const size_t tail = chunk + 12 + headLength;
  const std::vector<uint8_t> type(png.begin() + chunk + 4, png.begin() + chunk + 8);
  // After the head's data: its CRC, then the new chunk's length and type. The
  // old CRC field now ends the new chunk.
  png.insert(png.begin() + chunk + 8 + headLength, 12, 0);
  putBigEndian32(&png[chunk], headLength);
  putBigEndian32(&png[tail], tailBytes);
  std::copy(type.begin(), type.end(), png.begin() + tail + 4);
  updateCrc(png, chunk);
  updateCrc(png, tail);
  return tail;
}

void updateCrc(std::vector<uint8_t>& png, size_t chunk) {
  const uint32_t length = chunkLength(png, chunk);
  const uLong crc = crc32(0L, &png[chunk + 4], 4 + length);
  putBigEndian32(&png[chunk + 8 + length], uint32_t(crc));
}

}  // namespace pngtest
