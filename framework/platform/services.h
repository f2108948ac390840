// Image decoding and glyph rasterizing: services every operating system has
// its own way of doing (libpng and FreeType with fontconfig on Linux, WIC and
// GDI on Windows). One implementation of each is linked per platform; the
// headless backend uses the same ones as the real backend of its OS.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gui::platform {

// Pixels larger than this in either direction are refused before anything is
// allocated; the limit is far above any image the program embeds.
constexpr int kMaxImageSide = 16384;

// Reads a PNG one row at a time, so that an image much larger than the size
// it is drawn at is never held whole.
class RowDecoder {
 public:
  virtual ~RowDecoder() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Fills `out` (width() pixels) with the next row, top to bottom, as
  // straight (not premultiplied) B, G, R, A bytes. Throws DecodeError.
  virtual void readRow(uint32_t* out) = 0;
};

// Opens PNG data; checks its header and size limits. Throws DecodeError.
// The bytes must outlive the decoder.
std::unique_ptr<RowDecoder> openPng(std::span<const uint8_t> bytes);

struct Glyph {
  int width = 0;  // coverage bitmap size in pixels
  int height = 0;
  int left = 0;                     // bitmap's left edge relative to the pen position
  int top = 0;                      // bitmap's top edge above the baseline
  float advance = 0;                // pen advance in pixels
  std::vector<uint8_t> coverage{};  // width * height, 0..255, rows top down
};

struct FontMetrics {
  float ascent = 0;   // above the baseline, positive
  float descent = 0;  // below the baseline, positive
  float lineHeight = 0;
};

struct FontRequest {
  std::string family{};  // empty: the platform's default user-interface font
  float pixelSize = 12;
  int weight = 400;  // 400 regular, 700 bold
  bool italic = false;
};

// One font at one pixel size.
class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual FontMetrics metrics() const = 0;
  // The glyph for a code point; the face keeps it, so the reference stays
  // valid for the face's lifetime.
  virtual const Glyph& glyph(char32_t codepoint) = 0;
  virtual float kerning(char32_t left, char32_t right) = 0;
};

// Finds and opens a font. Throws PlatformError when no font can be had.
std::unique_ptr<FontFace> openFont(const FontRequest& request);

// The family name of the default user-interface font.
std::string defaultUiFontFamily();

// Makes the process safe to run before anything opens a file (on Linux, each
// closed standard descriptor gets /dev/null), then starts what the first
// frame needs and can be done beside the rest (on Linux, reading the font
// configuration). False when it cannot be, with nothing left safe to report
// through.
bool prepareProcess();

}  // namespace gui::platform
