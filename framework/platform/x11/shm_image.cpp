#include "framework/platform/x11/shm_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include "framework/platform/x11/connection.h"

namespace gui::platform::x11 {
namespace {

void destroyImage(XImage* image) {
  image->data = nullptr;  // the segment is not Xlib's to free
  XDestroyImage(image);
}

bool attach(Display* display, XShmSegmentInfo& segment) {
  ErrorTrap trap(display);
  return XShmAttach(display, &segment) && !trap.failed();
}

}  // namespace

std::unique_ptr<ShmImage> ShmImage::create(Display* display, Visual* visual, int depth, int width,
                                           int height) {
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment, width, height);
  if (!image)
    return nullptr;
  segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    destroyImage(image);
    return nullptr;
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  // Marked for removal at once: the kernel frees it when both sides have
  // detached, however the program ends.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    destroyImage(image);
    return nullptr;
  }
  image->data = segment.shmaddr;
  segment.readOnly = True;
  if (!attach(display, segment)) {
    shmdt(segment.shmaddr);
    destroyImage(image);
    return nullptr;
  }
  return std::unique_ptr<ShmImage>(new ShmImage(display, image, segment));
}

ShmImage::ShmImage(Display* display, XImage* image, const XShmSegmentInfo& segment)
    : display_(display),
      image_(image),
      segment_(segment),
      completionType_(XShmGetEventBase(display) + ShmCompletion) {
  // XShmPutImage finds the segment through the image; point it at our copy.
  image_->obdata = reinterpret_cast<char*>(&segment_);
}

// The server handles requests in order, so the detach comes after any put
// still queued; our own mapping can go at once.
ShmImage::~ShmImage() {
  XShmDetach(display_, &segment_);
  shmdt(segment_.shmaddr);
  destroyImage(image_);
}

void ShmImage::put(Drawable drawable, GC gc, const Bitmap& frame, const PixelRect& area) {
  waitUntilRead();
  for (int y = 0; y < area.height; ++y) {
    std::memcpy(image_->data + size_t(y) * image_->bytes_per_line, frame.row(area.y + y) + area.x,
                size_t(area.width) * sizeof(uint32_t));
  }
  putSerial_ = NextRequest(display_);
  XShmPutImage(display_, drawable, gc, image_, 0, 0, area.x, area.y, area.width, area.height, True);
  busy_ = true;
}

bool ShmImage::isCompletion(const XEvent& event) const {
  return event.type == completionType_ &&
         reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == segment_.shmseg;
}

bool ShmImage::onEvent(const XEvent& event) {
  if (!isCompletion(event))
    return false;
  // A late completion of an earlier put must not free the segment while the
  // latest one is still queued.
  if (event.xany.serial >= putSerial_)
    busy_ = false;
  return true;
}

void ShmImage::waitUntilRead() {
  if (!busy_)
    return;
  // A round trip: the server reads the segment while it handles the put, so
  // once the reply to a later request is back the put is done, or refused,
  // in which case no completion would ever come to wait for.
  XSync(display_, False);
  busy_ = false;
}

}  // namespace gui::platform::x11
