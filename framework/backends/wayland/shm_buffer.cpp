/*
 * Backs a wl_buffer with a mapped memfd, so pixels written through row() are the very memory the
 * compositor reads. attachable() sets busy_ and the release event clears it through the listener's
 * pointer to this object.
 */
#include "framework/backends/wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "framework/base/errors.h"

namespace gui::backends::wayland {
namespace {

[[noreturn]] void failed(const char* what) {
  throw PlatformError(std::string("cannot make a shared-memory buffer: ") + what + ": " +
                      std::strerror(errno));
}

}  // namespace

const wl_buffer_listener ShmBuffer::kListener{onRelease};

// Four bytes a pixel, widened before multiplying: 1920 by 1080 gives 8294400 bytes.
ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height)
    : width_(width), height_(height), bytes_(size_t(width) * size_t(height) * 4) {
  // Without MFD_ALLOW_SEALING the seals below would be refused.
  const int fd = memfd_create("tessaril-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0)
    failed("memfd_create");
  // Sealed at its size: the compositor can map it without fearing it shrinks.
  if (ftruncate(fd, off_t(bytes_)) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(fd);
    failed("ftruncate");
  }
  void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    failed("mmap");
  }
  pixels_ = static_cast<uint32_t*>(memory);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(bytes_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
  // The buffer keeps the pool's memory alive, and neither it nor the mapping needs our descriptor
  // any longer.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(buffer_, &kListener, this);
}

ShmBuffer::~ShmBuffer() {
  // Destroyed first, so no release event can reach this object afterwards.
  wl_buffer_destroy(buffer_);
  munmap(pixels_, bytes_);
}

void ShmBuffer::onRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->busy_ = false;
}

}  // namespace gui::backends::wayland
