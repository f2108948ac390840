// The window's pixels: a 32-bit top-down DIB section selected into a memory
// DC, which repaints are rasterised into where they lie. Its pixels have a
// bitmap's layout (premultiplied B, G, R, A), so both ordinary painting and
// layered windows take it as it is.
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
  SIZE size() const { return {pixels_.width(), pixels_.height()}; }
  HDC dc() const { return dc_; }

  // Makes the surface this size, its pixels all clear if the size changed.
  // Returns whether it did. Throws PlatformError.
  bool fit(int width, int height);
  // The surface's memory, for writing once GDI is done with it.
  Bitmap& pixels();

 private:
  void release();

  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;
  Bitmap pixels_;  // a view of the section's memory
};

}  // namespace gui::backends::win32
