// A buffer of premultiplied ARGB pixels in shared memory (a sealed memfd),
// and whether the compositor still reads it: a buffer is drawn into again
// only once it is released.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <cstdint>

namespace gui::backends::wayland {

class ShmBuffer {
 public:
  // Throws PlatformError when the memory cannot be had.
  ShmBuffer(wl_shm* shm, int width, int height);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* row(int y) { return pixels_ + size_t(y) * size_t(width_); }
  bool busy() const { return busy_; }
  // Hands the buffer to the compositor until it releases it.
  wl_buffer* attachable() {
    busy_ = true;
    return buffer_;
  }

 private:
  static void onRelease(void* data, wl_buffer*);
  static const wl_buffer_listener kListener;

  int width_, height_;
  size_t bytes_;
  uint32_t* pixels_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
};

}  // namespace gui::backends::wayland
