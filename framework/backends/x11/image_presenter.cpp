/*
 * Draws a display list in client memory, sends the pixels to a pixmap on the server and copies
 * that to the target in one request, so a half-sent image does not show. Small areas reuse one
 * pixmap and, where the server allows it, one shared image, both of which only grow. A large area
 * gets a pixmap of its own, dropped together with the bitmap once the copy is requested.
 */
#include "framework/backends/x11/image_presenter.h"

#include <algorithm>

#include "framework/backends/x11/xlib.h"
#include "framework/base/errors.h"
#include "framework/render/software_presenter.h"

namespace gui::backends::x11 {
ImagePresenter::ImagePresenter(Display* display, Drawable target, const WindowVisual& visual,
                               bool sharedMemory)
    : display_(display),
      target_(target),
      visual_(visual),
      gc_(copyGc(display, target)),
      sharedMemory_(sharedMemory) {
  // The destructor does not run when a constructor throws, so the GC made in the initialiser list
  // is freed here.
  if (visual.depth != 24 && visual.depth != 32) {
    XFreeGC(display_, gc_);
    throw PlatformError(
        "the X server has no Render extension and a " + std::to_string(visual.depth) +
        "-bit default visual: only 24- and 32-bit visuals can be drawn without Render");
  }
}

ImagePresenter::~ImagePresenter() {
  if (scratch_ != None)
    XFreePixmap(display_, scratch_);
  XFreeGC(display_, gc_);
}

void ImagePresenter::present(const DisplayList& list) {
  const PixelRect& area = list.area;
  if (area.empty())
    return;
  rasterise(list);
  const bool small = keptScratch(area);
  const Pixmap pixmap = small ? scratchFor(area)
                              : XCreatePixmap(display_, target_, unsigned(area.width),
                                              unsigned(area.height), unsigned(visual_.depth));
  send(pixmap, {0, 0, area.width, area.height}, small);
  XCopyArea(display_, pixmap, target_, gc_, 0, 0, unsigned(area.width), unsigned(area.height),
            area.x, area.y);
  // The server handles requests in order, so the copy still finds the pixmap although it is freed
  // right after.
  if (!small) {
    XFreePixmap(display_, pixmap);
    tile_ = Bitmap();
  }
}

Pixmap ImagePresenter::scratchFor(const PixelRect& area) {
  // Each side grows separately and never shrinks: a 100x20 pixmap asked for 30x50 becomes 100x50,
  // so areas of alternating shapes soon stop causing new pixmaps.
  if (scratch_ == None || area.width > scratchWidth_ || area.height > scratchHeight_) {
    if (scratch_ != None)
      XFreePixmap(display_, scratch_);
    scratchWidth_ = std::max(area.width, scratchWidth_);
    scratchHeight_ = std::max(area.height, scratchHeight_);
    scratch_ = XCreatePixmap(display_, target_, unsigned(scratchWidth_), unsigned(scratchHeight_),
                             unsigned(visual_.depth));
  }
  return scratch_;
}

void ImagePresenter::rasterise(const DisplayList& list) {
  const PixelRect& area = list.area;
  // The bitmap matches the area exactly, its first pixel standing for (area.x, area.y) of the
  // target.
  if (tile_.width() != area.width || tile_.height() != area.height)
    tile_ = Bitmap(area.width, area.height);
  render::rasterise(list, tile_, area.x, area.y);
}

// Shared memory is for the small areas of animation ticks: a segment for a
// large one would hold a second copy of most of the window for the rest of
// the program's life, to save one copy on rare full repaints.
void ImagePresenter::send(Pixmap target, const PixelRect& area, bool small) {
  if (small && sharedImageFits(area)) {
    shared_->put(target, gc_, tile_, area);
    return;
  }
  XImage image = wrapPixels(tile_, visual_.depth);
  XPutImage(display_, target, gc_, &image, 0, 0, 0, 0, unsigned(area.width), unsigned(area.height));
}

bool ImagePresenter::sharedImageFits(const PixelRect& area) {
  if (!sharedMemory_)
    return false;
  if (shared_ && shared_->width() >= area.width && shared_->height() >= area.height)
    return true;
  const int width = std::max(area.width, shared_ ? shared_->width() : 0);
  const int height = std::max(area.height, shared_ ? shared_->height() : 0);
  // Dropped before its replacement is made, so that the two are not held at once.
  shared_.reset();
  shared_ = ShmImage::create(display_, visual_.visual, visual_.depth, width, height);
  // One failure is final: later calls return at the first test, and send uses XPutImage from then
  // on.
  sharedMemory_ = shared_ != nullptr;
  return sharedMemory_;
}

}  // namespace gui::backends::x11
