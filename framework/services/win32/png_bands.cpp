/*
 * Cuts one PNG into a series of smaller PNGs, each a complete image of some consecutive rows, so
 * that a decoder can take a large picture piece by piece. The constructor reads the header, keeps
 * the chunks before the image data and starts one zlib stream. Each next() then inflates rows,
 * undoes their filters and wraps them up again through writeBand(). Rows come only from top to
 * bottom, because the zlib state, the previous row and the row counter carry over from call to
 * call. Problems in the data are thrown as DecodeError.
 */
#include "framework/services/win32/png_bands.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/base/errors.h"

namespace gui::services::win32 {
namespace {

[[noreturn]] void fail(const std::string& problem) {
  throw DecodeError("PNG: " + problem);
}

uint32_t bigEndian(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
         uint32_t(bytes[at + 3]);
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// Appends length, type, data and CRC. The length counts the data alone, while the CRC covers type
// and data, hence start is taken after the length. Empty data still makes a chunk of 12 bytes.
void putChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data) {
  putBigEndian(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

int samplesPerPixel(uint8_t colourType) {
  switch (colourType) {
    case 0:
    // A palette pixel is a single index, whatever the palette's colours hold.
    case 3:
      return 1;
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      fail("unknown colour type " + std::to_string(colourType));
  }
}

// The sample depths each colour type allows.
bool depthAllowed(uint8_t colourType, uint8_t depth) {
  const bool byteSized = depth == 8 || depth == 16;
  const bool small = depth == 1 || depth == 2 || depth == 4 || depth == 8;
  // Grey takes 1, 2, 4, 8 or 16 bits, palette the same without 16, the others 8 or 16. An unknown
  // type would pass as one of those others, so samplesPerPixel() has to refuse it first.
  return colourType == 0 ? small || depth == 16 : colourType == 3 ? small : byteSized;
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. For 10, 20
// and 15 that is 15, so c wins. Ties go to a, then b; another order would decode wrong pixels.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

constexpr size_t kSignatureBytes = 8;
// 8 + 8 + 13 + 4 = 33, the offset of the second chunk.
constexpr size_t kHeaderEnd = kSignatureBytes + 8 + 13 + 4;  // after IHDR

}  // namespace

PngBands::PngBands(std::span<const uint8_t> png) : png_(png) {
  // IHDR's data starts at 16, after the signature, the chunk's length and its type.
  width_ = bigEndian(png, 16);
  height_ = bigEndian(png, 20);
  bitDepth_ = png[24];
  colourType_ = png[25];
  interlaced_ = png[28] != 0;
  const int samples = samplesPerPixel(colourType_);
  if (!depthAllowed(colourType_, bitDepth_)) {
    fail("colour type " + std::to_string(colourType_) + " takes no samples of " +
         std::to_string(bitDepth_) + " bits");
  }
  if (png[26] != 0 || png[27] != 0 || png[28] > 1)
    fail("unknown compression, filter or interlace method");
  const size_t bits = size_t(width_) * size_t(samples) * bitDepth_;
  // Rows end on a whole byte: 10 pixels of 1 bit take 17 / 8 = 2 bytes.
  rowBytes_ = (bits + 7) / 8;
  // The distance filters look back, at least one byte: 1-bit grey gives 1, 16-bit RGB gives 6.
  pixelBytes_ = std::max<size_t>(1, size_t(samples) * bitDepth_ / 8);
  // The chunks are whole (checkPngChunks): the walk ends at IEND at the latest.
  idat_ = kHeaderEnd;
  while (!isImageData(idat_) &&
         !std::equal(png.begin() + long(idat_) + 4, png.begin() + long(idat_) + 8, "IEND")) {
    const size_t chunk = 12 + bigEndian(png, idat_);
    // Copied whole, with length and CRC, so that writeBand() can repeat them unchanged; a palette,
    // for one, is needed in every band.
    header_.insert(header_.end(), png.begin() + long(idat_), png.begin() + long(idat_ + chunk));
    idat_ += chunk;
  }
  if (inflateInit(&inflate_) != Z_OK)
    fail("out of memory");
  inflating_ = true;
  row_.resize(1 + rowBytes_);
  // The row above the first one counts as zeros. Byte 0 of both buffers is the filter type.
  previous_.assign(1 + rowBytes_, 0);
}

// The bounds test comes first, so an offset at the end of the file is simply not image data.
bool PngBands::isImageData(size_t at) const {
  return at + 12 <= png_.size() &&
         std::equal(png_.begin() + long(at) + 4, png_.begin() + long(at) + 8, "IDAT");
}

PngBands::~PngBands() {
  if (inflating_)
    inflateEnd(&inflate_);
}

// The last band may be shorter: 100 rows asked for by 64 come as 64 and 36. The result points into
// band_, which the next call overwrites.
std::span<const uint8_t> PngBands::next(int rows) {
  const int count = int(std::min<uint32_t>(uint32_t(rows), height_ - nextRow_));
  rows_.clear();
  for (int i = 0; i < count; ++i) {
    readRow();
    rows_.push_back(0);  // filter None: the decoder has nothing left to undo
    rows_.insert(rows_.end(), row_.begin() + 1, row_.end());
  }
  writeBand(count);
  return band_;
}

// Inflates the next row from the image data, which may be split over any
// number of IDAT chunks, and undoes its filter.
void PngBands::readRow() {
  inflate_.next_out = row_.data();
  inflate_.avail_out = uInt(row_.size());
  while (inflate_.avail_out > 0) {
    if (inflate_.avail_in == 0) {
      // The next IDAT chunk; anything else ends the image data.
      if (!isImageData(idat_))
        fail("truncated data: the image data ends before the last row");
      const uint32_t length = bigEndian(png_, idat_);
      inflate_.next_in = const_cast<Bytef*>(png_.data() + idat_ + 8);
      inflate_.avail_in = length;
      idat_ += 12 + length;
      // Back to the test, since an IDAT chunk may be empty and leave avail_in at 0.
      continue;
    }
    const int result = inflate(&inflate_, Z_NO_FLUSH);
    if (result == Z_STREAM_END && inflate_.avail_out > 0)
      fail("truncated data: the image data ends before the last row");
    if (result != Z_OK && result != Z_STREAM_END)
      fail("damaged image data (" + std::string(inflate_.msg ? inflate_.msg : "zlib") + ")");
  }
  unfilter(row_[0]);
  // Kept after unfiltering, because the next row's filter refers to finished bytes.
  std::copy(row_.begin(), row_.end(), previous_.begin());
  ++nextRow_;
}

// The first pixel of a row has nothing to its left: its bytes see 0 there.
void PngBands::unfilter(uint8_t filter) {
  // Works in place from left to right, so row[i - bpp] is already restored when it is read. Sums
  // wrap at 256: 250 + 10 gives 4.
  uint8_t* row = row_.data() + 1;
  const uint8_t* above = previous_.data() + 1;
  const size_t n = rowBytes_, bpp = std::min(pixelBytes_, rowBytes_);
  switch (filter) {
    case 0:
      break;
    case 1:
      for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + above[i]);
      break;
    case 3:
      for (size_t i = 0; i < bpp; ++i) row[i] = uint8_t(row[i] + above[i] / 2);
      // The sum is an int and keeps its ninth bit: (200 + 101) / 2 is 150.
      for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + (row[i - bpp] + above[i]) / 2);
      break;
    case 4:
      // With left and upper left both 0, the Paeth choice is always the byte above.
      for (size_t i = 0; i < bpp; ++i) row[i] = uint8_t(row[i] + above[i]);
      for (size_t i = bpp; i < n; ++i)
        row[i] = uint8_t(row[i] + paeth(row[i - bpp], above[i], above[i - bpp]));
      break;
    default:
      fail("unknown filter " + std::to_string(filter) + " in row " + std::to_string(nextRow_));
  }
}

// The band as a PNG: the image's header with the band's height, the chunks
// that came before the image data, the rows in one stored zlib stream.
void PngBands::writeBand(int rows) {
  band_.assign(png_.begin(), png_.begin() + long(kSignatureBytes));
  std::vector<uint8_t> header(png_.begin() + 16, png_.begin() + 29);
  // Bytes 4 to 7 of IHDR's data are the height; the rest stays as in the image. putChunk()
  // computes the CRC anew to match.
  header[4] = uint8_t(uint32_t(rows) >> 24);
  header[5] = uint8_t(uint32_t(rows) >> 16);
  header[6] = uint8_t(uint32_t(rows) >> 8);
  header[7] = uint8_t(rows);
  putChunk(band_, "IHDR", header);
  band_.insert(band_.end(), header_.begin(), header_.end());
  // The rows go straight into the IDAT chunk's data.
  const size_t chunk = band_.size();
  // compressBound() gives the most the stream can take. compress2() sets size to what it used, and
  // the second resize cuts off the rest. The 8 bytes in front wait for the length, known only
  // then, and the type.
  uLongf size = compressBound(uLong(rows_.size()));
  band_.resize(chunk + 8 + size);
  if (compress2(band_.data() + chunk + 8, &size, rows_.data(), uLong(rows_.size()),
                Z_NO_COMPRESSION) != Z_OK)
    fail("out of memory");
  band_.resize(chunk + 8 + size);
  const uint8_t lengthAndType[8] = {uint8_t(size >> 24),
                                    uint8_t(size >> 16),
                                    uint8_t(size >> 8),
                                    uint8_t(size),
                                    'I',
                                    'D',
                                    'A',
                                    'T'};
  std::copy(lengthAndType, lengthAndType + 8, band_.begin() + long(chunk));
  // Starts at chunk + 4 to leave out the length: 4 bytes of type and size bytes of data.
  putBigEndian(band_, uint32_t(crc32(0, band_.data() + chunk + 4, uInt(4 + size))));
  putChunk(band_, "IEND", {});
}

}  // namespace gui::services::win32
