// An image in memory shared with the X server, for the small rectangle that
// changes on every animation tick: the server reads it in place instead of
// receiving it through the socket.
#pragma once

#include <memory>

#include "framework/backends/x11/xlib.h"
#include "framework/base/bitmap.h"

namespace gui::backends::x11 {

class ShmImage {
 public:
  // Null when the memory cannot be made or the server cannot attach it
  // (exhausted limits). The server must offer MIT-SHM 1.2.
  static std::unique_ptr<ShmImage> create(Display* display, Visual* visual, int depth, int width,
                                          int height);
  ~ShmImage();
  ShmImage(const ShmImage&) = delete;
  ShmImage& operator=(const ShmImage&) = delete;

  int width() const { return image_->width; }
  int height() const { return image_->height; }

  // Copies `area` of `frame` in and has the server draw it at the same place
  // in `drawable`. `area` must fit the image.
  void put(Drawable drawable, GC gc, const Bitmap& frame, const PixelRect& area);
  // Takes the server's completion event for this image; false for any other.
  bool onEvent(const XEvent& event);

 private:
  ShmImage(Display* display, XImage* image, const XShmSegmentInfo& segment, size_t size);
  bool isCompletion(const XEvent& event) const;
  // The segment must not be written while the server may still be reading it.
  void waitUntilRead();

  Display* display_;
  XImage* image_;
  XShmSegmentInfo segment_;
  size_t size_;  // of the mapping
  int completionType_;
  unsigned long putSerial_ = 0;  // the request number of the last put
  bool busy_ = false;            // the server may still be reading the segment
};

}  // namespace gui::backends::x11
