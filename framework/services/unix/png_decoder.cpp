// PNG decoding with libpng, one row at a time, so that a logo far larger than
// the size it is drawn at is never held whole.
//
// libpng reports an error through a callback that must not return. Ours
// records the message and longjmps back to the setjmp in the member function
// that called into libpng; only that function throws. So no exception ever
// crosses libpng's C frames, and the frames the longjmp skips (libpng's, the
// read and error callbacks) hold no object with a destructor.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/base/errors.h"
#include "framework/platform/services.h"
#include "framework/services/png_chunks.h"

namespace gui::services::unix {
namespace {

// Ancillary chunks (text, colour profiles) larger than this are refused; the
// program's images carry nothing near it.
constexpr png_alloc_size_t kMaxChunkBytes = 4 * 1024 * 1024;

[[noreturn]] void fail(const std::string& what) {
  throw DecodeError("PNG: " + what);
}

class PngRowDecoder final : public platform::RowDecoder {
 public:
  explicit PngRowDecoder(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  PngRowDecoder(const PngRowDecoder&) = delete;
  PngRowDecoder& operator=(const PngRowDecoder&) = delete;
  ~PngRowDecoder() override { png_destroy_read_struct(&png_, &info_, nullptr); }

  int width() const override { return width_; }
  int height() const override { return height_; }

  // Reads the chunks up to the image data and sets up the conversion to
  // straight BGRA. Throws DecodeError.
  void start() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    if (png_)
      info_ = png_create_info_struct(png_);
    if (!info_)
      fail("out of memory");
    png_set_read_fn(png_, this, onRead);
    png_set_user_limits(png_, platform::kMaxImageSide, platform::kMaxImageSide);
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
    // Reading, libpng lets some damage pass as a warning, a wrong checksum at
    // the end of the compressed data among it; wrong pixels are refused here.
    png_set_benign_errors(png_, 0);
    if (setjmp(png_jmpbuf(png_)))
      throwRecorded();
    png_read_info(png_, info_);
    // Adam7 rows arrive in seven passes over the whole image: nothing can be
    // handed out before all of it is decoded.
    if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) {
      png_error(png_, "interlaced images are not supported");
    }
    convertToBgra();
    width_ = int(png_get_image_width(png_, info_));
    height_ = int(png_get_image_height(png_, info_));
  }

  void readRow(uint32_t* out) override {
    if (broken_)
      throwRecorded();
    if (nextRow_ >= height_)
      fail("read past the last row");
    if (setjmp(png_jmpbuf(png_)))
      throwRecorded();
    // After the last row libpng reads the compressed stream to its end, so its
    // checksum and the CRCs of the image data are checked before we are done.
    png_read_row(png_, reinterpret_cast<png_bytep>(out), nullptr);
    ++nextRow_;
  }

 private:
  // Samples as stored, without gamma or colour correction: every colour type
  // and depth becomes 8-bit B, G, R, A.
  void convertToBgra() {
    png_set_expand(png_);  // palette to RGB, grey under 8 bits to 8, tRNS to alpha
    png_set_scale_16(png_);
    // Only for grey images: asked for on a colour one it changes no pixel,
    // yet libpng then sizes its two row buffers for 16 bits a channel.
    if (!(png_get_color_type(png_, info_) & PNG_COLOR_MASK_COLOR))
      png_set_gray_to_rgb(png_);
    png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
    png_set_bgr(png_);
    png_read_update_info(png_, info_);
    if (png_get_rowbytes(png_, info_) != size_t(png_get_image_width(png_, info_)) * 4) {
      png_error(png_, "unexpected row layout after conversion");
    }
  }

  [[noreturn]] void throwRecorded() {
    broken_ = true;
    fail(message_);
  }

  static void onError(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngRowDecoder*>(png_get_error_ptr(png));
    std::snprintf(self->message_, sizeof self->message_, "%s", message);
    png_longjmp(png, 1);
  }

  static void onWarning(png_structp, png_const_charp) {}

  static void onRead(png_structp png, png_bytep out, size_t count) {
    auto* self = static_cast<PngRowDecoder*>(png_get_io_ptr(png));
    if (self->bytes_.size() - self->position_ < count)
      png_error(png, "truncated data");
    std::memcpy(out, self->bytes_.data() + self->position_, count);
    self->position_ += count;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int nextRow_ = 0;
  bool broken_ = false;
  char message_[256] = "unknown error";
};

}  // namespace

}  // namespace gui::services::unix

namespace gui::platform {

using services::checkPngChunks;
using services::unix::PngRowDecoder;

std::unique_ptr<RowDecoder> openPng(std::span<const uint8_t> bytes) {
  // A hostile header is refused before libpng allocates anything.
  checkPngChunks(bytes);
  auto decoder = std::make_unique<PngRowDecoder>(bytes);
  decoder->start();
  return decoder;
}

}  // namespace gui::platform
