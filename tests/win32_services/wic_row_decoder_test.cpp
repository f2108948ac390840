// The WIC row decoder against tiny PNGs of each colour type, and against
// data that must be refused rather than drawn.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "framework/core/bitmap.h"
#include "framework/core/errors.h"
#include "framework/platform/services.h"
#include "tests/win32_services/sample_pngs.h"

namespace gui::platform {
namespace {

std::vector<uint32_t> readRows(RowDecoder& decoder) {
  std::vector<uint32_t> pixels(size_t(decoder.width()) * decoder.height());
  for (int y = 0; y < decoder.height(); ++y) {
    decoder.readRow(pixels.data() + size_t(y) * decoder.width());
  }
  return pixels;
}

void decodeAll(std::span<const uint8_t> png) {
  readRows(*openPng(png));
}

// Colour under zero alpha never shows, and decoders differ in what they keep
// there; only the alpha of such pixels is compared.
std::vector<uint32_t> visible(std::vector<uint32_t> pixels) {
  for (uint32_t& p : pixels) {
    p = alphaOf(p) == 0 ? 0 : p;
  }
  return pixels;
}

struct DecodeCase {
  const char* name;
  std::span<const uint8_t> png;
  int width;
  int height;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, straight alpha
};

TEST(WicRowDecoder, DecodesEachColourTypeToStraightBgraRows) {
  const DecodeCase cases[] = {
      {"rgba8", samples::kRgba8, 2, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x400C2238}},
      {"rgb8", samples::kRgb8, 3, 1, {0xFF010203, 0xFFFA8000, 0xFF000000}},
      {"palette with tRNS",
       samples::kPalette2,
       3,
       2,
       {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF, 0x000000FF, 0x8000FF00}},
      {"grey8", samples::kGrey8, 2, 1, {0xFF000000, 0xFFC8C8C8}},
      // Only full and zero channel values: they stay put whatever gamma a
      // converter assumes for 16-bit data.
      {"rgba16", samples::kRgba16, 2, 1, {0xFFFF00FF, 0x80FFFF00}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoder = openPng(c.png);
    ASSERT_EQ(decoder->width(), c.width);
    ASSERT_EQ(decoder->height(), c.height);
    EXPECT_EQ(visible(readRows(*decoder)), visible(c.pixels));
    uint32_t spare[4];
    EXPECT_THROW(decoder->readRow(spare), DecodeError);
  }
}

TEST(WicRowDecoder, AcceptsTheLargestSide) {
  const auto decoder = openPng(samples::kWide16384);
  ASSERT_EQ(decoder->width(), kMaxImageSide);
  std::vector<uint32_t> row(size_t(kMaxImageSide), 0);
  decoder->readRow(row.data());
  EXPECT_EQ(row.back(), 0xFF000000);
}

TEST(WicRowDecoder, RefusesOversizedImagesAtOpen) {
  const std::span<const uint8_t> cases[] = {samples::kWide16385, samples::kTall16385,
                                            samples::kHuge};
  for (const auto png : cases) {
    EXPECT_THROW(openPng(png), DecodeError);
  }
}

// Damage done to the RGBA sample: keep its first `keep` bytes, then flip the
// bits of `mask` in byte `at`.
struct Damage {
  const char* name;
  size_t keep;
  size_t at = 0;
  uint8_t mask = 0;
};

TEST(WicRowDecoder, RefusesDamagedData) {
  const size_t whole = sizeof samples::kRgba8;
  const Damage cases[] = {
      {"empty", 0},
      {"not a PNG signature", whole, 1, 0x20},
      {"cut inside the header", 20},
      {"cut inside the image data", 50},
      {"no end chunk", whole - 12},
      {"header checksum wrong", whole, 29, 0x01},
      {"image data changed under its checksum", whole, 50, 0x10},
      {"chunk length beyond the data", whole, 33, 0x7F},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> png(samples::kRgba8, samples::kRgba8 + d.keep);
    if (d.mask != 0) {
      png[d.at] ^= d.mask;
    }
    EXPECT_THROW(decodeAll(png), DecodeError);
  }
}

TEST(WicRowDecoder, RefusesAHeaderTheDecoderCannotFollow) {
  EXPECT_THROW(decodeAll(samples::kBitDepth3), DecodeError);
}

}  // namespace
}  // namespace gui::platform
