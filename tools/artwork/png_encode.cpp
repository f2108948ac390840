#include "tools/artwork/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>

namespace artwork {
namespace {

constexpr int kMessageSize = 256;
constexpr png_fixed_point kSrgbGamma = 45455;

void onError(png_structp png, png_const_charp message) {
  auto* text = static_cast<char*>(png_get_error_ptr(png));
  std::strncpy(text, message, kMessageSize - 1);
  png_longjmp(png, 1);
}

// A warning means the file would not be what we asked for, so it fails the run as well.
void onWarning(png_structp png, png_const_charp message) {
  onError(png, message);
}

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void flushNothing(png_structp) {}

void writeImage(png_structp png, png_infop info, const Image& image) {
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_set_gAMA_fixed(png, info, kSrgbGamma);
  // A fixed level and a fixed filter keep the bytes the same from run to run.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&image.at(0, y)));
  }
  png_write_end(png, info);
}

// Kept free of C++ objects with destructors: libpng leaves it through longjmp on error.
bool encodeInto(const Image& image, std::vector<std::uint8_t>& out, char* message) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, onError, onWarning);
  if (png == nullptr) {
    std::strncpy(message, "cannot create the encoder", kMessageSize - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  writeImage(png, info, image);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
  std::vector<std::uint8_t> out;
  char message[kMessageSize] = {};
  if (!encodeInto(image, out, message)) {
    throw std::runtime_error(std::string("PNG encoding failed: ") + message);
  }
  return out;
}

}  // namespace artwork
