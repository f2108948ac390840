// The PNG row decoder every platform provides, against small images made by
// the fixture writer: each colour type and depth, the size limits, and
// damaged data, which must be refused with a clear error rather than drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/base/errors.h"
#include "framework/platform/services.h"
#include "tests/support/png_writer.h"

namespace gui::platform {
namespace {

using namespace pngtest;

// What libpng, the Linux decoder, does beyond what every decoder must: it
// keeps the colour of fully transparent pixels, refuses interlaced images and
// names the fault it found in the compressed data.
#ifdef _WIN32
constexpr bool kLibpng = false;
#else
constexpr bool kLibpng = true;
#endif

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

// Colour under zero alpha never shows; only libpng promises to keep it.
std::vector<uint32_t> visible(std::vector<uint32_t> pixels) {
  if (!kLibpng) {
    for (uint32_t& p : pixels) p = alphaOf(p) == 0 ? 0 : p;
  }
  return pixels;
}

struct ColourCase {
  const char* name;
  PngImage image;
  std::vector<uint32_t> expected;  // 0xAARRGGBB, straight alpha
  // 16-bit samples cut to their high byte instead of rounded, as WIC does;
  // libpng must round.
  std::vector<uint32_t> truncated{};
};

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << c.name;
}

class PngColourTypes : public testing::TestWithParam<ColourCase> {};

TEST_P(PngColourTypes, DecodeToStraightBgraRows) {
  const ColourCase& c = GetParam();
  const auto png = encodePng(c.image);
  const auto decoder = openPng(png);
  ASSERT_EQ(decoder->width(), c.image.width);
  ASSERT_EQ(decoder->height(), c.image.height);
  const std::vector<uint32_t> pixels = visible(decodeAll(png));
  if (kLibpng || c.truncated.empty() || pixels != visible(c.truncated)) {
    EXPECT_EQ(pixels, visible(c.expected));
  }
}

constexpr PaletteEntry kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

INSTANTIATE_TEST_SUITE_P(
    AllTypesAndDepths, PngColourTypes,
    testing::Values(
        ColourCase{"Grey1",
                   {.width = 3, .colorType = kGrey, .bitDepth = 1, .rows = {0xA0}},
                   {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        ColourCase{"Grey2",
                   {.width = 4, .colorType = kGrey, .bitDepth = 2, .rows = {0x1B}},
                   {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        ColourCase{"Grey4",
                   {.width = 2, .colorType = kGrey, .bitDepth = 4, .rows = {0x8F}},
                   {0xFF888888, 0xFFFFFFFF}},
        ColourCase{"Grey8",
                   {.width = 2, .colorType = kGrey, .rows = {0x00, 0xC8}},
                   {0xFF000000, 0xFFC8C8C8}},
        ColourCase{"Grey8WithTransparentValue",
                   {.width = 2,
                    .colorType = kGrey,
                    .transparentColor = ColourKey{.grey = 0x12},
                    .rows = {0x12, 0x34}},
                   {0x00121212, 0xFF343434}},
        // 0x12FF is nearer 0x13 than 0x12 on the 8-bit scale.
        ColourCase{
            "Grey16Rounded",
            {.width = 2, .colorType = kGrey, .bitDepth = 16, .rows = {0x12, 0xFF, 0xFF, 0xFF}},
            {0xFF131313, 0xFFFFFFFF},
            {0xFF121212, 0xFFFFFFFF}},
        ColourCase{"GreyAlpha8", {.colorType = kGreyAlpha, .rows = {0x40, 0x80}}, {0x80404040}},
        ColourCase{"GreyAlpha16",
                   {.colorType = kGreyAlpha, .bitDepth = 16, .rows = {0xFF, 0xFF, 0x00, 0x00}},
                   {0x00FFFFFF}},
        ColourCase{"Rgb8", {.colorType = kRgb, .rows = {0x11, 0x22, 0x33}}, {0xFF112233}},
        ColourCase{"Rgb8ThreePixels",
                   {.width = 3, .colorType = kRgb, .rows = {1, 2, 3, 0xFA, 0x80, 0, 0, 0, 0}},
                   {0xFF010203, 0xFFFA8000, 0xFF000000}},
        ColourCase{"Rgb8WithTransparentColour",
                   {.width = 2,
                    .colorType = kRgb,
                    .transparentColor = ColourKey{.red = 4, .green = 5, .blue = 6},
                    .rows = {1, 2, 3, 4, 5, 6}},
                   {0xFF010203, 0x00040506}},
        ColourCase{
            "Rgb16",
            {.colorType = kRgb, .bitDepth = 16, .rows = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33}},
            {0xFF112233}},
        ColourCase{"Rgba8", {.rows = {1, 2, 3, 4}}, {0x04010203}},
        ColourCase{
            "Rgba8TwoRows",
            {.width = 2,
             .height = 2,
             .rows = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0x80, 0, 0, 0xFF, 0, 0x0C, 0x22, 0x38, 0x40}},
            {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x400C2238}},
        ColourCase{"Rgba16",
                   {.bitDepth = 16, .rows = {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x80, 0x80}},
                   {0x80010203}},
        // Only full and zero channel values: they stay put whatever gamma a
        // converter assumes for 16-bit data.
        ColourCase{"Rgba16FullAndZero",
                   {.width = 2,
                    .bitDepth = 16,
                    .rows = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,
                             0x80, 0x80}},
                   {0xFFFF00FF, 0x80FFFF00}},
        ColourCase{"Palette1",
                   {.width = 2,
                    .colorType = kPalette,
                    .bitDepth = 1,
                    .palette = {kRed, kBlue},
                    .rows = {0x40}},
                   {0xFFFF0000, 0xFF0000FF}},
        ColourCase{"Palette2WithAlpha",
                   {.width = 3,
                    .colorType = kPalette,
                    .bitDepth = 2,
                    .palette = {kRed, kGreen, kBlue},
                    .paletteAlpha = {0x80},
                    .rows = {0x18}},
                   {0x80FF0000, 0xFF00FF00, 0xFF0000FF}},
        ColourCase{"Palette2TwoRows",
                   {.width = 3,
                    .height = 2,
                    .colorType = kPalette,
                    .bitDepth = 2,
                    .palette = {kRed, kGreen, kBlue, kWhite},
                    .paletteAlpha = {0xFF, 0x80, 0x00},
                    .rows = {0x18, 0xE4}},
                   {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF, 0x000000FF, 0x8000FF00}},
        ColourCase{"Palette4",
                   {.width = 2,
                    .colorType = kPalette,
                    .bitDepth = 4,
                    .palette = {kRed, kGreen, kBlue},
                    .rows = {0x21}},
                   {0xFF0000FF, 0xFF00FF00}},
        ColourCase{"Palette8WithAlpha",
                   {.width = 3,
                    .colorType = kPalette,
                    .palette = {kRed, kGreen, kBlue},
                    .paletteAlpha = {0x80, 0x00},
                    .rows = {2, 1, 0}},
                   {0xFF0000FF, 0x0000FF00, 0x80FF0000}}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST(PngDecoder, GivesRowsTopDownThenRefusesToReadPastTheLast) {
  const auto png = encodePng(
      {.width = 2, .height = 3, .colorType = kGrey, .rows = {0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF}});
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

// Rows undone from every filter, against the row above and the pixel to the
// left, in an image tall enough to be decoded in many steps, at one, three
// and six bytes a pixel.
TEST(PngDecoder, UndoesEveryFilterOverManyRows) {
  struct Layout {
    uint8_t colorType, bitDepth;
    int bytes;  // a pixel's
  };
  for (const Layout layout : {Layout{kGrey, 8, 1}, Layout{kRgb, 8, 3}, Layout{kRgb, 16, 6}}) {
    for (uint8_t filter = 0; filter <= 4; ++filter) {
      SCOPED_TRACE("colour type " + std::to_string(layout.colorType) + ", depth " +
                   std::to_string(layout.bitDepth) + ", filter " + std::to_string(filter));
      PngImage image{.width = 37,
                     .height = 150,
                     .colorType = layout.colorType,
                     .bitDepth = layout.bitDepth,
                     .filter = filter};
      // A 16-bit sample's two bytes alike, so that rounding it to 8 bits
      // and cutting it agree.
      const int sampleBytes = layout.bitDepth / 8;
      uint32_t state = 99;
      for (int i = 0; i < image.width * image.height * layout.bytes / sampleBytes; ++i) {
        state = state * 1103515245 + 12345;
        image.rows.insert(image.rows.end(), size_t(sampleBytes), uint8_t(state >> 16));
      }
      const std::vector<uint32_t> pixels = decodeAll(encodePng(image));
      for (size_t p = 0; p < pixels.size(); ++p) {
        const auto sample = [&](int s) {
          return image.rows[p * size_t(layout.bytes) + size_t(s * layout.bytes / 3)];
        };
        const uint32_t expected = layout.colorType == kGrey
                                      ? packPixel(0xFF, sample(0), sample(0), sample(0))
                                      : packPixel(0xFF, sample(0), sample(1), sample(2));
        if (pixels[p] != expected) {
          ADD_FAILURE() << "pixel " << p << ": " << std::hex << pixels[p] << " for " << expected;
          break;
        }
      }
    }
  }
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
      openPng(headerOnlyPng(size.width, size.height));
      ADD_FAILURE() << "opened";
    } catch (const DecodeError& error) {
      EXPECT_NE(std::string(error.what()).find(size.message), std::string::npos) << error.what();
    }
  }
}

// Oversized images with their pixel data: refused from the header alone.
TEST(PngDecoder, RefusesOversizedImagesWithDataAtOpen) {
  const PngImage cases[] = {
      {.width = kMaxImageSide + 1,
       .colorType = kGrey,
       .rows = std::vector<uint8_t>(kMaxImageSide + 1)},
      {.height = kMaxImageSide + 1,
       .colorType = kGrey,
       .rows = std::vector<uint8_t>(kMaxImageSide + 1)},
      // A few rows of data under a header claiming a million by a million.
      {.width = 1000000,
       .height = 1000000,
       .colorType = kGrey,
       .rows = std::vector<uint8_t>(1000000 * 4)},
  };
  for (const PngImage& image : cases) {
    SCOPED_TRACE(std::to_string(image.width) + " x " + std::to_string(image.height));
    EXPECT_THROW(openPng(encodePng(image)), DecodeError);
  }
}

TEST(PngDecoder, AcceptsTheLargestSideAllowed) {
  for (uint8_t grey : {0x00, 0x7F}) {
    PngImage wide{.width = kMaxImageSide, .colorType = kGrey};
    wide.rows.assign(kMaxImageSide, grey);
    EXPECT_EQ(decodeAll(encodePng(wide)).back(), packPixel(0xFF, grey, grey, grey));
  }
}

TEST(PngDecoder, RefusesAHeaderTheDecoderCannotFollow) {
  const auto png = encodePng({.colorType = kRgb, .bitDepth = 3, .rows = {0, 0}});
  EXPECT_EQ(decodeError(png).rfind("PNG: ", 0), 0u) << decodeError(png);
}

TEST(PngDecoder, InterlacedImagesAreRefusedOrDecoded) {
  PngImage image{.width = 4, .height = 4, .colorType = kGrey, .interlaced = true};
  for (int i = 0; i < 16; ++i) image.rows.push_back(uint8_t(i * 16));
  const auto png = encodePng(image);
  if (kLibpng) {
    EXPECT_NE(decodeError(png).find("interlaced"), std::string::npos) << decodeError(png);
    return;
  }
  const std::vector<uint32_t> pixels = decodeAll(png);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], packPixel(0xFF, i * 16, i * 16, i * 16)) << i;
}

// A noisy image, so that the compressed data spans several IDAT chunks and
// the decoder's reads, and the rows are decoded as the data arrive.
std::vector<uint8_t> noisyPng() {
  PngImage image{.width = 64, .height = 64, .idatBytes = 4096};
  uint32_t state = 12345;
  for (int i = 0; i < 64 * 64 * 4; ++i) {
    state = state * 1103515245 + 12345;
    image.rows.push_back(uint8_t(state >> 16) & 0xF0);
  }
  return encodePng(image);
}

// Which decoders must do what a damage case asks.
enum class Expect {
  kEveryDecoder,   // refuse it, with this message
  kLibpngMessage,  // refuse it; libpng's message names the fault in the compressed data
  // Only libpng refuses it: WIC has handed out every row, whole, before the
  // stream's checksum, and does not check it.
  kLibpngRefuses,
};

struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
  const char* message;
  Expect expect = Expect::kEveryDecoder;
};

TEST(PngDecoder, DamagedDataGivesAClearError) {
  const std::vector<uint8_t> good = noisyPng();
  const std::vector<size_t> idats = findChunks(good, "IDAT");
  ASSERT_GE(idats.size(), 2u);
  const size_t header = findChunks(good, "IHDR").front();
  const size_t first = idats.front(), last = idats.back();
  const size_t firstCrc = first + 8 + chunkLength(good, first);
  const size_t lastCrc = last + 8 + chunkLength(good, last);
  const auto cutAt = [](size_t size) { return [size](auto& png) { png.resize(size); }; };
  const Damage damages[] = {
      {"empty", cutAt(0), "not a PNG"},
      {"cut in the signature", cutAt(5), "truncated"},
      {"cut in the header", cutAt(20), "truncated"},
      {"cut after the header", cutAt(first), "truncated"},
      {"cut early in the image data", cutAt(first + 8 + 100), "truncated"},
      {"cut between image data chunks", cutAt(idats[1]), "truncated"},
      {"cut before the last byte of image data", cutAt(lastCrc - 1), "truncated"},
      {"no end chunk", cutAt(good.size() - 12), "truncated"},
      {"not a PNG", [](auto& png) { png[1] = 'X'; }, "not a PNG"},
      {"bad CRC in the header", [header](auto& png) { png[header + 8 + 13] ^= 1; }, "CRC"},
      {"bad CRC in IDAT", [firstCrc](auto& png) { png[firstCrc] ^= 1; }, "CRC"},
      {"image data changed under its CRC", [first](auto& png) { png[first + 20] ^= 0x10; }, "CRC"},
      {"bad CRC in the last IDAT", [lastCrc](auto& png) { png[lastCrc] ^= 1; }, "CRC"},
      {"chunk length beyond the data", [first](auto& png) { png[first] ^= 0x7F; }, "truncated"},
      {"corrupt zlib header",
       [first](auto& png) {
         png[first + 8] = 0xFF;
         updateCrc(png, first);
       },
       "IDAT", Expect::kLibpngMessage},
      // Encoders may put the end of the compressed stream, its checksum, in
      // an IDAT of its own, which the last row does not need.
      {"wrong checksum in an IDAT of its own",
       [last](auto& png) {
         const size_t tail = splitChunk(png, last, 4);
         png[tail + 8] ^= 1;
         updateCrc(png, tail);
       },
       "incorrect data check", Expect::kLibpngRefuses},
      {"corrupt compressed data",
       [first](auto& png) {
         for (size_t i = first + 8 + 1000; i < first + 8 + 1016; ++i) png[i] ^= 0x5A;
         updateCrc(png, first);
       },
       ""},  // fails wherever the damage first shows: a filter byte, a code, the checksum
  };
  ASSERT_EQ(decodeError(good), "no error");
  std::vector<uint8_t> split = good;
  splitChunk(split, last, 4);
  ASSERT_EQ(decodeError(split), "no error");
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<uint8_t> png = good;
    damage.apply(png);
    const std::string message = decodeError(png);
    if (!kLibpng && damage.expect == Expect::kLibpngRefuses)
      continue;
    EXPECT_EQ(message.rfind("PNG: ", 0), 0u) << message;
    if (kLibpng || damage.expect == Expect::kEveryDecoder) {
      EXPECT_NE(message.find(damage.message), std::string::npos) << message;
    }
  }
}

TEST(PngDecoder, KeepsRefusingAfterARowFailed) {
  // Damage only the compressed data, under a valid checksum, so the file
  // opens and a row fails.
  std::vector<uint8_t> png = noisyPng();
  const size_t first = findChunks(png, "IDAT").front();
  for (size_t i = first + 8 + 600; i < first + 8 + 640; ++i) png[i] ^= 0x5A;
  updateCrc(png, first);
  std::unique_ptr<RowDecoder> decoder;
  try {
    decoder = openPng(png);
  } catch (const DecodeError&) {
    // A decoder that decodes the whole image as it opens it refuses it there.
    EXPECT_FALSE(kLibpng) << "libpng decodes the rows as they are read";
    return;
  }
  std::vector<uint32_t> row(decoder->width());
  int y = 0;
  EXPECT_THROW(for (; y < decoder->height(); ++y) decoder->readRow(row.data()), DecodeError);
  EXPECT_LT(y, decoder->height() - 1);
  EXPECT_THROW(decoder->readRow(row.data()), DecodeError);
}

}  // namespace
}  // namespace gui::platform
