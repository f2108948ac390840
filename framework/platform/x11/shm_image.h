// An image in memory shared with the X server, for the small rectangle that
// changes on every animation tick: the server reads it in place instead of
// receiving it through the socket.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

#include "framework/core/bitmap.h"

namespace gui::platform::x11 {

class ShmImage {
 public:
  // Null when the segment cannot be made or the server cannot attach it (a
  // server in another IPC namespace, exhausted limits).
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
  ShmImage(Display* display, XImage* image, const XShmSegmentInfo& segment);
  bool isCompletion(const XEvent& event) const;
  // The segment must not be written while the server may still be reading it.
  void waitUntilRead();

  Display* display_;
  XImage* image_;
  XShmSegmentInfo segment_;
  int completionType_;
  unsigned long putSerial_ = 0;  // the request number of the last put
  bool busy_ = false;            // the server may still be reading the segment
};

}  // namespace gui::platform::x11
