// A non-interlaced PNG cut into bands of rows, each band a small PNG of its
// own with the image's header, palette and colour chunks, for a decoder that
// holds whatever it decodes whole: WIC under Wine holds the full frame of
// the image it is given, 36 MB for the 2999 x 3000 logo, where a band of 64
// rows takes under a megabyte. The image data is inflated and unfiltered
// here as it is read, one row kept for the filters; the band's rows are
// stored uncompressed, which costs no more than copying them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <span>
#include <vector>

namespace gui::services::win32 {

class PngBands {
 public:
  // `png` has passed checkPngChunks() and must outlive this. Throws
  // DecodeError for a header no decoder could follow.
  explicit PngBands(std::span<const uint8_t> png);
  ~PngBands();
  PngBands(const PngBands&) = delete;
  PngBands& operator=(const PngBands&) = delete;

  // Adam7 spreads every band over the whole image: such an image cannot be
  // cut, and is given to the decoder as it is.
  bool interlaced() const { return interlaced_; }
  // The next band of at most `rows` rows as a PNG, valid until the next
  // call. Throws DecodeError when the image data is damaged or ends early.
  std::span<const uint8_t> next(int rows);

 private:
  bool isImageData(size_t at) const;
  void readRow();
  void unfilter(uint8_t filter);
  void writeBand(int rows);

  std::span<const uint8_t> png_;
  std::vector<uint8_t> header_;  // every chunk before the image data but IHDR, as it is
  uint32_t width_ = 0, height_ = 0;
  uint8_t bitDepth_ = 0, colourType_ = 0;
  bool interlaced_ = false;
  size_t rowBytes_ = 0, pixelBytes_ = 0;
  size_t idat_ = 0;  // where the next chunk of image data starts looking
  z_stream inflate_{};
  bool inflating_ = false;
  std::vector<uint8_t> row_, previous_;  // a filter byte, then the samples
  std::vector<uint8_t> rows_;            // the band's rows, each after filter byte 0
  uint32_t nextRow_ = 0;
  std::vector<uint8_t> band_;
};

}  // namespace gui::services::win32
