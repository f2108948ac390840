// The window's copy of the last frame: a 32-bit top-down DIB section selected
// into a memory DC. Its pixels have the frame's layout (premultiplied B, G, R,
// A), so both ordinary painting and layered windows take it as it is.
#pragma once

#include <windows.h>

#include "framework/base/bitmap.h"

namespace gui::backends::win32 {

class FrameSurface {
 public:
  FrameSurface();
  ~FrameSurface();
  FrameSurface(const FrameSurface&) = delete;
  FrameSurface& operator=(const FrameSurface&) = delete;

  bool empty() const { return bitmap_ == nullptr; }
  SIZE size() const { return {width_, height_}; }
  HDC dc() const { return dc_; }

  // Makes the surface the frame's size, dropping its pixels if the size
  // changed. Returns whether it did. Throws PlatformError.
  bool fit(const Bitmap& frame);
  // Copies `area` (inside the frame, which has the surface's size).
  void copy(const Bitmap& frame, const PixelRect& area);

 private:
  void release();

  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
  uint32_t* pixels_ = nullptr;
  LONG width_ = 0;
  LONG height_ = 0;
};

}  // namespace gui::backends::win32
