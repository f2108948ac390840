#include "tools/artwork/ico_encode.h"

#include <stdexcept>

#include "tools/artwork/byte_writer.h"
#include "tools/artwork/palette.h"

namespace artwork {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr int kPaletteSize = 256;
constexpr std::uint8_t kHalfOpaque = 128;
constexpr unsigned kIconDirSize = 6;
constexpr unsigned kIconDirEntrySize = 16;

// DIB rows are padded to whole 32-bit words.
std::uint32_t rowBytes(int width, int bitCount) {
  return static_cast<std::uint32_t>((width * bitCount + 31) / 32 * 4);
}

void putInfoHeader(std::vector<std::uint8_t>& out, const Image& image, int bitCount,
                   int paletteSize) {
  const std::uint32_t imageBytes =
      (rowBytes(image.width, bitCount) + rowBytes(image.width, 1)) * image.height;
  put32(out, kInfoHeaderSize);
  put32(out, static_cast<std::uint32_t>(image.width));
  // An icon DIB counts the colour rows and the mask rows together.
  put32(out, static_cast<std::uint32_t>(image.height * 2));
  put16(out, 1);
  put16(out, static_cast<unsigned>(bitCount));
  put32(out, 0);  // uncompressed
  put32(out, imageBytes);
  put32(out, 0);
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(paletteSize));
  put32(out, 0);
}

void padRow(std::vector<std::uint8_t>& out, std::size_t rowStart, std::uint32_t bytes) {
  while (out.size() - rowStart < bytes) {
    put8(out, 0);
  }
}

// Bit set = transparent. Rows bottom-up like the colour rows.
void putAndMask(std::vector<std::uint8_t>& out, const Image& image, std::uint8_t opaqueFrom) {
  for (int y = image.height - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < image.width; x += 8) {
      unsigned bits = 0;
      for (int bit = 0; bit < 8 && x + bit < image.width; ++bit) {
        if (image.at(x + bit, y).a < opaqueFrom) {
          bits |= 0x80u >> bit;
        }
      }
      put8(out, bits);
    }
    padRow(out, rowStart, rowBytes(image.width, 1));
  }
}

std::vector<Rgba> opaqueColours(const Image& image) {
  std::vector<Rgba> colours;
  for (Rgba pixel : image.pixels) {
    if (pixel.a >= kHalfOpaque) {
      colours.push_back(pixel);
    }
  }
  return colours;
}

// Top-down, one per pixel; the quantiser's indices are in the order opaqueColours() met them.
std::vector<std::uint8_t> paletteSlots(const Image& image, const Quantised& quantised) {
  std::vector<std::uint8_t> slots(image.pixels.size(), 0);
  std::size_t next = 0;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    if (image.pixels[i].a >= kHalfOpaque) {
      slots[i] = static_cast<std::uint8_t>(quantised.indices[next++] + 1);
    }
  }
  return slots;
}

void putPalette(std::vector<std::uint8_t>& out, const std::vector<Rgba>& colours) {
  put32(out, 0);  // slot 0: black, under the mask
  for (int i = 1; i < kPaletteSize; ++i) {
    const Rgba c = i - 1 < static_cast<int>(colours.size()) ? colours[i - 1] : Rgba{};
    put8(out, c.b);
    put8(out, c.g);
    put8(out, c.r);
    put8(out, 0);
  }
}

}  // namespace

std::vector<std::uint8_t> encodeDib32(const Image& image) {
  std::vector<std::uint8_t> out;
  putInfoHeader(out, image, 32, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgba p = image.at(x, y);
      put8(out, p.b);
      put8(out, p.g);
      put8(out, p.r);
      put8(out, p.a);
    }
  }
  putAndMask(out, image, 1);
  return out;
}

std::vector<std::uint8_t> encodeDib8(const Image& image) {
  const Quantised quantised = quantise(opaqueColours(image), kPaletteSize - 1);
  std::vector<std::uint8_t> out;
  putInfoHeader(out, image, 8, kPaletteSize);
  putPalette(out, quantised.palette);
  const std::vector<std::uint8_t> slots = paletteSlots(image, quantised);
  for (int y = image.height - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    const auto row = slots.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    out.insert(out.end(), row, row + image.width);
    padRow(out, rowStart, rowBytes(image.width, 8));
  }
  putAndMask(out, image, kHalfOpaque);
  return out;
}

std::vector<std::uint8_t> encodeIco(const std::vector<IconImage>& images) {
  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, 1);  // icon, not cursor
  put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset =
      kIconDirSize + kIconDirEntrySize * static_cast<std::uint32_t>(images.size());
  for (const IconImage& image : images) {
    if (image.size < 1 || image.size > 256) {
      throw std::invalid_argument("icon images are 1 to 256 pixels wide");
    }
    // 256 does not fit the byte and is written as 0; so is a palette of 256 or more colours.
    const unsigned side = image.size == 256 ? 0u : static_cast<unsigned>(image.size);
    put8(out, side);
    put8(out, side);
    put8(out, 0);
    put8(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(image.bitCount));
    put32(out, static_cast<std::uint32_t>(image.data.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(image.data.size());
  }
  for (const IconImage& image : images) {
    out.insert(out.end(), image.data.begin(), image.data.end());
  }
  return out;
}

}  // namespace artwork
