// Feeds arbitrary bytes to the image path as PNG data: the streaming decoder
// on its own, row by row, and the decoder feeding the area-averaging scaler
// at a small size taken from the input's length. Damaged or hostile data
// must end in a gui::DecodeError. Mutated bytes nearly always break a chunk
// checksum, which stops libpng at the first chunk; so each input is tried a
// second time with every checksum made right, to reach the pixel paths.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/base/errors.h"
#include "framework/platform/services.h"
#include "framework/render/scaled_image.h"

using namespace gui;

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "broken contract: %s\n", what);
  std::abort();
}

void expectRefused(platform::RowDecoder& decoder, std::vector<uint32_t>& row, const char* what) {
  try {
    decoder.readRow(row.data());
  } catch (const DecodeError&) {
    return;
  }
  broken(what);
}

// Reads every row into a buffer exactly one row long, so that a decoder
// writing past the row's width is caught by the address sanitizer.
bool decodeRows(std::span<const uint8_t> png) {
  std::unique_ptr<platform::RowDecoder> decoder;
  try {
    decoder = platform::openPng(png);
  } catch (const DecodeError&) {
    return false;
  }
  const int width = decoder->width(), height = decoder->height();
  if (width < 1 || height < 1 || width > platform::kMaxImageSide ||
      height > platform::kMaxImageSide) {
    broken("an opened image has a size outside the limits");
  }
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    try {
      decoder->readRow(row.data());
    } catch (const DecodeError&) {
      expectRefused(*decoder, row, "a decoder that failed went on reading");
      return false;
    }
  }
  expectRefused(*decoder, row, "a decoder read past the last row");
  return true;
}

bool decodeScaled(std::span<const uint8_t> png, int width, int height) {
  Bitmap image;
  try {
    image = render::decodeScaled(png, width, height);
  } catch (const DecodeError&) {
    return false;
  }
  if (image.width() != width || image.height() != height)
    broken("the scaled image is not the size asked for");
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = image.pixel(x, y);
      const uint8_t a = alphaOf(p);
      if (redOf(p) > a || greenOf(p) > a || blueOf(p) > a)
        broken("a scaled pixel is not premultiplied");
    }
  }
  return true;
}

void decodeBothWays(std::span<const uint8_t> png) {
  const int width = int(1 + png.size() % 64), height = int(1 + png.size() / 64 % 64);
  if (decodeRows(png) != decodeScaled(png, width, height))
    broken("the scaler and the row decoder disagree on whether the image decodes");
}

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Rewrites the checksum of every whole chunk; true when one changed.
bool fixChecksums(std::vector<uint8_t>& png) {
  bool changed = false;
  size_t at = 8;  // past the signature
  while (png.size() >= at + 12) {
    const size_t length = bigEndian32(&png[at]);
    if (length > png.size() - at - 12)
      break;
    const uLong crc = crc32(0, &png[at + 4], uInt(length + 4));
    uint8_t* stored = &png[at + 8 + length];
    for (int i = 0; i < 4; ++i) {
      const uint8_t byte = uint8_t(crc >> (24 - 8 * i));
      changed |= stored[i] != byte;
      stored[i] = byte;
    }
    at += 12 + length;
  }
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> png(data, size);
  decodeBothWays(png);
  std::vector<uint8_t> fixed(png.begin(), png.end());
  if (fixChecksums(fixed))
    decodeBothWays(fixed);
  return 0;
}
