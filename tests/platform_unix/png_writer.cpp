#include "tests/platform_unix/png_writer.h"

#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pngtest {
namespace {

void appendToVector(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void setChunks(png_structp png, png_infop info, const PngImage& image) {
  png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!image.palette.empty()) {
    png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
  }
  if (!image.paletteAlpha.empty() || image.transparentColor) {
    png_color_16 color = image.transparentColor.value_or(png_color_16{});
    png_set_tRNS(png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), &color);
  }
}

// Kept free of objects with destructors: libpng longjmps back into it.
bool write(png_structp png, png_infop info, const PngImage& image, png_bytepp rows,
           std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_write_fn(png, out, appendToVector, nullptr);
  setChunks(png, info, image);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

void putBigEndian32(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value >> 24);
  p[1] = uint8_t(value >> 16);
  p[2] = uint8_t(value >> 8);
  p[3] = uint8_t(value);
}

void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  const size_t at = png.size();
  png.resize(at + 12 + data.size());
  putBigEndian32(&png[at], uint32_t(data.size()));
  std::memcpy(&png[at + 4], type, 4);
  std::copy(data.begin(), data.end(), png.begin() + at + 8);
  updateCrc(png, at);
}

}  // namespace

std::vector<uint8_t> encodePng(const PngImage& image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> rows;
  const size_t stride = image.rows.size() / image.height;
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(const_cast<png_bytep>(image.rows.data() + y * stride));
  }
  std::vector<uint8_t> out;
  const bool written = info && write(png, info, image, rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  if (!written)
    throw std::runtime_error("libpng could not write the test image");
  return out;
}

std::vector<uint8_t> headerOnlyPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header(13);
  putBigEndian32(&header[0], width);
  putBigEndian32(&header[4], height);
  header[8] = 8;
  header[9] = PNG_COLOR_TYPE_RGB_ALPHA;
  appendChunk(png, "IHDR", header);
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
