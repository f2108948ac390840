#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/core/errors.h"
#include "framework/platform/services.h"
#include "tests/platform_unix/png_writer.h"

namespace gui::platform {
namespace {

using pngtest::encodePng;
using pngtest::PngImage;

std::vector<uint32_t> decodeAll(const std::vector<uint8_t>& png) {
  auto decoder = openPng(png);
  const int width = decoder->width();
  std::vector<uint32_t> pixels(size_t(width) * decoder->height());
  for (int y = 0; y < decoder->height(); ++y) decoder->readRow(pixels.data() + y * width);
  return pixels;
}

// The message of the DecodeError that decoding all of the data throws.
std::string decodeError(const std::vector<uint8_t>& png) {
  try {
    decodeAll(png);
  } catch (const DecodeError& error) {
    return error.what();
  }
  return "no error";
}

struct ColourCase {
  const char* name;
  PngImage image;                  // one row
  std::vector<uint32_t> expected;  // 0xAARRGGBB, straight alpha
};

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << c.name;
}

class PngColourTypes : public testing::TestWithParam<ColourCase> {};

TEST_P(PngColourTypes, DecodeToStraightBgra) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(decodeAll(encodePng(c.image)), c.expected);
}

// Colour keys of a tRNS chunk; the fields are index, red, green, blue, grey.
png_color_16 greyKey(png_uint_16 grey) {
  return {0, 0, 0, 0, grey};
}
png_color_16 rgbKey(png_uint_16 r, png_uint_16 g, png_uint_16 b) {
  return {0, r, g, b, 0};
}

constexpr png_color kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

INSTANTIATE_TEST_SUITE_P(
    AllTypesAndDepths, PngColourTypes,
    testing::Values(
        ColourCase{"Grey1",
                   {.width = 3, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1, .rows = {0xA0}},
                   {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        ColourCase{"Grey2",
                   {.width = 4, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 2, .rows = {0x1B}},
                   {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        ColourCase{"Grey4",
                   {.width = 2, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 4, .rows = {0x8F}},
                   {0xFF888888, 0xFFFFFFFF}},
        ColourCase{"Grey8WithTransparentValue",
                   {.width = 2,
                    .colorType = PNG_COLOR_TYPE_GRAY,
                    .bitDepth = 8,
                    .transparentColor = greyKey(0x12),
                    .rows = {0x12, 0x34}},
                   {0x00121212, 0xFF343434}},
        // 0x12FF is nearer 0x13 than 0x12 on the 8-bit scale.
        ColourCase{"Grey16Rounded",
                   {.width = 2,
                    .colorType = PNG_COLOR_TYPE_GRAY,
                    .bitDepth = 16,
                    .rows = {0x12, 0xFF, 0xFF, 0xFF}},
                   {0xFF131313, 0xFFFFFFFF}},
        ColourCase{"GreyAlpha8",
                   {.colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .bitDepth = 8, .rows = {0x40, 0x80}},
                   {0x80404040}},
        ColourCase{"GreyAlpha16",
                   {.colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
                    .bitDepth = 16,
                    .rows = {0xFF, 0xFF, 0x00, 0x00}},
                   {0x00FFFFFF}},
        ColourCase{
            "Rgb8", {.colorType = PNG_COLOR_TYPE_RGB, .rows = {0x11, 0x22, 0x33}}, {0xFF112233}},
        ColourCase{"Rgb8WithTransparentColour",
                   {.width = 2,
                    .colorType = PNG_COLOR_TYPE_RGB,
                    .transparentColor = rgbKey(4, 5, 6),
                    .rows = {1, 2, 3, 4, 5, 6}},
                   {0xFF010203, 0x00040506}},
        ColourCase{"Rgb16",
                   {.colorType = PNG_COLOR_TYPE_RGB,
                    .bitDepth = 16,
                    .rows = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33}},
                   {0xFF112233}},
        ColourCase{"Rgba8", {.rows = {1, 2, 3, 4}}, {0x04010203}},
        ColourCase{"Rgba16",
                   {.bitDepth = 16, .rows = {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x80, 0x80}},
                   {0x80010203}},
        ColourCase{"Palette1",
                   {.width = 2,
                    .colorType = PNG_COLOR_TYPE_PALETTE,
                    .bitDepth = 1,
                    .palette = {kRed, kBlue},
                    .rows = {0x40}},
                   {0xFFFF0000, 0xFF0000FF}},
        ColourCase{"Palette2WithAlpha",
                   {.width = 3,
                    .colorType = PNG_COLOR_TYPE_PALETTE,
                    .bitDepth = 2,
                    .palette = {kRed, kGreen, kBlue},
                    .paletteAlpha = {0x80},
                    .rows = {0x18}},
                   {0x80FF0000, 0xFF00FF00, 0xFF0000FF}},
        ColourCase{"Palette4",
                   {.width = 2,
                    .colorType = PNG_COLOR_TYPE_PALETTE,
                    .bitDepth = 4,
                    .palette = {kRed, kGreen, kBlue},
                    .rows = {0x21}},
                   {0xFF0000FF, 0xFF00FF00}},
        ColourCase{"Palette8WithAlpha",
                   {.width = 3,
                    .colorType = PNG_COLOR_TYPE_PALETTE,
                    .bitDepth = 8,
                    .palette = {kRed, kGreen, kBlue},
                    .paletteAlpha = {0x80, 0x00},
                    .rows = {2, 1, 0}},
                   {0xFF0000FF, 0x0000FF00, 0x80FF0000}}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST(PngDecoder, GivesRowsTopDownThenRefusesToReadPastTheLast) {
  const auto png = encodePng({.width = 2,
                              .height = 3,
                              .colorType = PNG_COLOR_TYPE_GRAY,
                              .rows = {0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF}});
  auto decoder = openPng(png);
  ASSERT_EQ(decoder->width(), 2);
  ASSERT_EQ(decoder->height(), 3);
  uint32_t row[2];
  for (uint32_t expected : {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}) {
    decoder->readRow(row);
    EXPECT_EQ(row[0], expected);
    EXPECT_EQ(row[1], expected);
  }
  EXPECT_THROW(decoder->readRow(row), DecodeError);
}

struct RefusedSize {
  uint32_t width;
  uint32_t height;
  const char* message;
};

TEST(PngDecoder, RefusesSizesOutsideTheLimitsAtOpen) {
  for (const RefusedSize& size :
       {RefusedSize{1000000, 1000000, "1000000 x 1000000"}, RefusedSize{0, 8, "no pixels"},
        RefusedSize{8, 0, "no pixels"}, RefusedSize{kMaxImageSide + 1, 1, "above the limit"},
        RefusedSize{1, kMaxImageSide + 1, "above the limit"}}) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    try {
      openPng(pngtest::headerOnlyPng(size.width, size.height));
      ADD_FAILURE() << "opened";
    } catch (const DecodeError& error) {
      EXPECT_NE(std::string(error.what()).find(size.message), std::string::npos) << error.what();
    }
  }
}

TEST(PngDecoder, AcceptsTheLargestSideAllowed) {
  PngImage wide{.width = kMaxImageSide, .colorType = PNG_COLOR_TYPE_GRAY};
  wide.rows.assign(kMaxImageSide, 0x7F);
  EXPECT_EQ(decodeAll(encodePng(wide)).back(), 0xFF7F7F7Fu);
}

TEST(PngDecoder, RefusesInterlacedImages) {
  const auto png = encodePng({.width = 4,
                              .height = 4,
                              .colorType = PNG_COLOR_TYPE_GRAY,
                              .interlaced = true,
                              .rows = std::vector<uint8_t>(16, 0x55)});
  EXPECT_NE(decodeError(png).find("interlaced"), std::string::npos) << decodeError(png);
}

// A noisy image, so that the compressed data spans several of libpng's reads
// and the rows are decoded as the data arrive.
std::vector<uint8_t> noisyPng() {
  PngImage image{.width = 64, .height = 64};
  uint32_t state = 12345;
  for (int i = 0; i < 64 * 64 * 4; ++i) {
    state = state * 1103515245 + 12345;
    image.rows.push_back(uint8_t(state >> 16) & 0xF0);
  }
  return encodePng(image);
}

struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
  const char* message;
};

TEST(PngDecoder, DamagedDataGivesAClearError) {
  const std::vector<uint8_t> good = noisyPng();
  const std::vector<size_t> idats = pngtest::findChunks(good, "IDAT");
  ASSERT_GE(idats.size(), 2u);
  const size_t first = idats.front(), last = idats.back();
  const size_t firstCrc = first + 8 + pngtest::chunkLength(good, first);
  const size_t lastCrc = last + 8 + pngtest::chunkLength(good, last);
  const auto cutAt = [](size_t size) { return [size](auto& png) { png.resize(size); }; };
  const Damage damages[] = {
      {"empty", cutAt(0), "not a PNG"},
      {"cut in the signature", cutAt(5), "truncated"},
      {"cut in the header", cutAt(20), "truncated"},
      {"cut after the header", cutAt(first), "truncated"},
      {"cut early in the image data", cutAt(first + 8 + 100), "truncated"},
      {"cut between image data chunks", cutAt(idats[1]), "truncated"},
      {"cut before the last byte of image data", cutAt(lastCrc - 1), "truncated"},
      {"not a PNG", [](auto& png) { png[1] = 'X'; }, "not a PNG"},
      {"bad CRC in IDAT", [firstCrc](auto& png) { png[firstCrc] ^= 1; }, "CRC"},
      {"bad CRC in the last IDAT", [lastCrc](auto& png) { png[lastCrc] ^= 1; }, "CRC"},
      {"corrupt zlib header",
       [first](auto& png) {
         png[first + 8] = 0xFF;
         pngtest::updateCrc(png, first);
       },
       "IDAT"},
      // Encoders may put the end of the compressed stream, its checksum, in
      // an IDAT of its own, which the last row does not need.
      {"wrong checksum in an IDAT of its own",
       [last](auto& png) {
         const size_t tail = pngtest::splitChunk(png, last, 4);
         png[tail + 8] ^= 1;
         pngtest::updateCrc(png, tail);
       },
       "incorrect data check"},
      {"corrupt compressed data",
       [first](auto& png) {
         for (size_t i = first + 8 + 1000; i < first + 8 + 1016; ++i) png[i] ^= 0x5A;
         pngtest::updateCrc(png, first);
       },
       ""},  // fails wherever the damage first shows: a filter byte, a code, the checksum
  };
  ASSERT_EQ(decodeError(good), "no error");
  std::vector<uint8_t> split = good;
  pngtest::splitChunk(split, last, 4);
  ASSERT_EQ(decodeError(split), "no error");
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<uint8_t> png = good;
    damage.apply(png);
    const std::string message = decodeError(png);
    EXPECT_EQ(message.rfind("PNG: ", 0), 0u) << message;
    EXPECT_NE(message.find(damage.message), std::string::npos) << message;
  }
}

TEST(PngDecoder, KeepsRefusingAfterARowFailed) {
  // Damage only the compressed data, under a valid checksum, so the file
  // opens and a row fails.
  std::vector<uint8_t> png = noisyPng();
  const size_t first = pngtest::findChunks(png, "IDAT").front();
  for (size_t i = first + 8 + 600; i < first + 8 + 640; ++i) png[i] ^= 0x5A;
  pngtest::updateCrc(png, first);
  auto decoder = openPng(png);
  std::vector<uint32_t> row(decoder->width());
  int y = 0;
  EXPECT_THROW(for (; y < decoder->height(); ++y) decoder->readRow(row.data()), DecodeError);
  EXPECT_LT(y, decoder->height() - 1);
  EXPECT_THROW(decoder->readRow(row.data()), DecodeError);
}

}  // namespace
}  // namespace gui::platform
