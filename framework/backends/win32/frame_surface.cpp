#include "framework/backends/win32/frame_surface.h"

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

bool FrameSurface::fit(int width, int height) {
  if (!empty() && pixels_.width() == width && pixels_.height() == height)
    return false;
  release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows run top down, as in a bitmap
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) {
    throw PlatformError("cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                        " drawing surface");
  }
  pixels_ = Bitmap::view(static_cast<uint32_t*>(bits), width, height);
  original_ = SelectObject(dc_, bitmap_);
  return true;
}

// GDI may batch its own drawing; what it reads from the section (the copies
// to the window) must be finished before the pixels change under it.
Bitmap& FrameSurface::pixels() {
  GdiFlush();
  return pixels_;
}

void FrameSurface::release() {
  if (!bitmap_)
    return;
  SelectObject(dc_, original_);
  DeleteObject(bitmap_);
  bitmap_ = nullptr;
  pixels_ = Bitmap();
}

}  // namespace gui::backends::win32
