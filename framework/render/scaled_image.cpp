#include "framework/render/scaled_image.h"

#include <vector>

#include "framework/platform/services.h"
#include "framework/render/area_scaler.h"

namespace gui::render {

Bitmap decodeScaled(std::span<const uint8_t> png, int width, int height) {
  const std::unique_ptr<platform::RowDecoder> decoder = platform::openPng(png);
  AreaScaler scaler(decoder->width(), decoder->height(), width, height);
  std::vector<uint32_t> row(size_t(decoder->width()));
  for (int y = 0; y < decoder->height(); ++y) {
    decoder->readRow(row.data());
    scaler.pushRow(row.data());
  }
  return scaler.finish();
}

}  // namespace gui::render
