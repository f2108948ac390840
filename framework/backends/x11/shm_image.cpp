#include "framework/backends/x11/shm_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {
namespace {

void destroyImage(XImage* image) {
  image->data = nullptr;  // the mapping is not Xlib's to free
  XDestroyImage(image);
}

// Memory of our own, mapped here and handed to the server as a descriptor:
// a segment id could name another process's segment on the server's side
// (a client in an IPC namespace of its own), a descriptor cannot. Sealed at
// its size, so that the server's mapping can never lose its pages.
int createMemory(size_t size) {
  const int fd = memfd_create("tessaril-image", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0)
    return -1;
  if (ftruncate(fd, off_t(size)) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// XCB sends the descriptor and closes it, whether the server takes it or not.
bool attach(Display* display, int fd, ShmSeg segment) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_void_cookie_t cookie = xcb_shm_attach_fd_checked(connection, segment, fd, 1);
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  std::free(error);
  return error == nullptr;
}

}  // namespace

std::unique_ptr<ShmImage> ShmImage::create(Display* display, Visual* visual, int depth, int width,
                                           int height) {
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment, width, height);
  if (!image)
    return nullptr;
  const size_t size = size_t(image->bytes_per_line) * height;
  const int fd = createMemory(size);
  void* mapping =
      fd < 0 ? MAP_FAILED : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapping == MAP_FAILED) {
    if (fd >= 0)
      close(fd);
    destroyImage(image);
    return nullptr;
  }
  segment.shmseg = xcb_generate_id(XGetXCBConnection(display));
  segment.shmid = -1;
  segment.shmaddr = static_cast<char*>(mapping);
  segment.readOnly = True;
  image->data = segment.shmaddr;
  if (!attach(display, fd, segment.shmseg)) {
    munmap(mapping, size);
    destroyImage(image);
    return nullptr;
  }
  return std::unique_ptr<ShmImage>(new ShmImage(display, image, segment, size));
}

ShmImage::ShmImage(Display* display, XImage* image, const XShmSegmentInfo& segment, size_t size)
    : display_(display),
      image_(image),
      segment_(segment),
      size_(size),
      completionType_(XShmGetEventBase(display) + ShmCompletion) {
  // XShmPutImage finds the segment through the image; point it at our copy.
  image_->obdata = reinterpret_cast<char*>(&segment_);
}

// The server handles requests in order, so the detach comes after any put
// still queued; our own mapping can go at once.
ShmImage::~ShmImage() {
  XShmDetach(display_, &segment_);
  munmap(segment_.shmaddr, size_);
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

}  // namespace gui::backends::x11
