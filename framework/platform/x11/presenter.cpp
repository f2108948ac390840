#include "framework/platform/x11/presenter.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace gui::platform::x11 {
namespace {

// A frame's pixels as an image Xlib can send, without copying them. Depth 32
// at 32 bits per pixel is exactly the frame's layout, in the host's order.
XImage wrap(const Bitmap& frame) {
  XImage image{};
  image.width = frame.width();
  image.height = frame.height();
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(frame.data()));
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 32;
  image.bytes_per_line = frame.width() * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xff0000;
  image.green_mask = 0x00ff00;
  image.blue_mask = 0x0000ff;
  XInitImage(&image);
  return image;
}

// Shared memory is for the animation's small rectangles. A segment for a
// large area would hold a second copy of most of the frame for the rest of
// the program's life, to save one copy on rare full repaints.
bool isSmall(const PixelRect& area, const Bitmap& frame) {
  return int64_t(area.width) * area.height * 4 <= int64_t(frame.width()) * frame.height();
}

}  // namespace

Presenter::Presenter(Display* display, ::Window window, Visual* visual, bool sharedMemory)
    : display_(display),
      window_(window),
      visual_(visual),
      gc_(XCreateGC(display, window, 0, nullptr)),
      sharedMemory_(sharedMemory) {}

Presenter::~Presenter() {
  XFreeGC(display_, gc_);
}

void Presenter::present(const Bitmap& frame, const PixelRect& dirty) {
  const PixelRect area = intersect(dirty, frame.bounds());
  if (area.empty())
    return;
  if (isSmall(area, frame) && sharedImageFits(area)) {
    shared_->put(window_, gc_, frame, area);
  } else {
    putDirect(frame, area);
  }
}

bool Presenter::sharedImageFits(const PixelRect& area) {
  if (!sharedMemory_)
    return false;
  if (shared_ && shared_->width() >= area.width && shared_->height() >= area.height)
    return true;
  const int width = std::max(area.width, shared_ ? shared_->width() : 0);
  const int height = std::max(area.height, shared_ ? shared_->height() : 0);
  shared_.reset();
  shared_ = ShmImage::create(display_, visual_, width, height);
  sharedMemory_ = shared_ != nullptr;
  return sharedMemory_;
}

void Presenter::putDirect(const Bitmap& frame, const PixelRect& area) {
  XImage image = wrap(frame);
  XPutImage(display_, window_, gc_, &image, area.x, area.y, area.x, area.y, area.width,
            area.height);
}

}  // namespace gui::platform::x11
