#include "tests/support/frame_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "framework/render/pixel_ops.h"

namespace testing_support {

void saveFrame(const gui::Bitmap& frame, const std::string& name, uint32_t desktop) {
  const std::string path = std::string(TESSARIL_FRAME_DIR) + "/" + name + ".png";
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file)
    return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, frame.width(), frame.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(frame.width()) * 3);
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const uint32_t p = gui::render::over(0xFF000000u | desktop, frame.pixel(x, y));
      row[x * 3] = gui::redOf(p), row[x * 3 + 1] = gui::greenOf(p), row[x * 3 + 2] = gui::blueOf(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace testing_support
