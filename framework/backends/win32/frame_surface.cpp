#include "framework/backends/win32/frame_surface.h"

#include <cstring>
#include <string>

#include "framework/base/errors.h"

namespace gui::backends::win32 {

FrameSurface::FrameSurface() : dc_(CreateCompatibleDC(nullptr)) {
  if (!dc_)
    throw PlatformError("cannot create a memory device context");
}

FrameSurface::~FrameSurface() {
  release();
  DeleteDC(dc_);
}

bool FrameSurface::fit(const Bitmap& frame) {
  if (!empty() && width_ == frame.width() && height_ == frame.height())
    return false;
  release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = frame.width();
  info.bmiHeader.biHeight = -frame.height();  // negative: rows run top down, as in the frame
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) {
    throw PlatformError("cannot create a " + std::to_string(frame.width()) + "x" +
                        std::to_string(frame.height()) + " drawing surface");
  }
  pixels_ = static_cast<uint32_t*>(bits);
  original_ = SelectObject(dc_, bitmap_);
  width_ = frame.width();
  height_ = frame.height();
  return true;
}

void FrameSurface::copy(const Bitmap& frame, const PixelRect& area) {
  const size_t rowBytes = size_t(area.width) * sizeof(uint32_t);
  for (int y = area.y; y < area.bottom(); ++y) {
    std::memcpy(pixels_ + size_t(y) * width_ + area.x, frame.row(y) + area.x, rowBytes);
  }
}

void FrameSurface::release() {
  if (!bitmap_)
    return;
  SelectObject(dc_, original_);
  DeleteObject(bitmap_);
  bitmap_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = 0;
}

}  // namespace gui::backends::win32
