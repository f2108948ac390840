// Watches one pixel of the first output without keeping the compositor busy,
// for wayland_bench.py to time a client's first frame by: through the wlroots
// screencopy, each copy of the pixel waits for a frame of the compositor's
// that changed something, so the compositor draws nothing for the probe
// while nothing changes.
//   first_frame_probe X Y R G B
// prints "watching" once it watches the pixel at (X, Y) (logical units), then
// "seen SECONDS" (CLOCK_MONOTONIC) for the first frame after which the pixel
// is (R, G, B), and ends with 0. A line on stderr and exit 1 on bad
// arguments, a compositor without screencopy, or one that is gone.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "screencopy-client-protocol.h"

namespace {

struct Probe {
  wl_shm* shm = nullptr;
  wl_output* output = nullptr;
  zwlr_screencopy_manager_v1* manager = nullptr;
  // The frame under way: the buffer it asks for, then the copy's result.
  uint32_t format = 0, width = 0, height = 0, stride = 0;
  bool described = false, done = false, failed = false;
  double readyAt = 0;
  // The one buffer every copy goes into.
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
};

double seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + now.tv_nsec / 1e9;
}

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto& probe = *static_cast<Probe*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0)
    probe.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_output_interface.name) == 0 && !probe.output)
    probe.output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
  else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && version >= 3)
    probe.manager = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 3));
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

void onBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
              uint32_t height, uint32_t stride) {
  auto& probe = *static_cast<Probe*>(data);
  probe.format = format;
  probe.width = width;
  probe.height = height;
  probe.stride = stride;
}

void onBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<Probe*>(data)->described = true;
}

void onReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  auto& probe = *static_cast<Probe*>(data);
  probe.readyAt = seconds();
  probe.done = true;
}

void onFailed(void* data, zwlr_screencopy_frame_v1*) {
  auto& probe = *static_cast<Probe*>(data);
  probe.failed = probe.done = true;
}

void onFlags(void*, zwlr_screencopy_frame_v1*, uint32_t) {}
void onDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}

const zwlr_screencopy_frame_v1_listener frameListener{onBuffer, onFlags,  onReady,     onFailed,
                                                      onDamage, onDmabuf, onBufferDone};

int fail(const char* message) {
  std::fprintf(stderr, "first_frame_probe: %s\n", message);
  return 1;
}

bool makeBuffer(Probe& probe) {
  if (probe.format != WL_SHM_FORMAT_XRGB8888 && probe.format != WL_SHM_FORMAT_ARGB8888)
    return false;
  const size_t size = size_t(probe.stride) * probe.height;
  const int fd = memfd_create("probe", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(size)) != 0)
    return false;
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED)
    return false;
  wl_shm_pool* pool = wl_shm_create_pool(probe.shm, fd, int(size));
  probe.buffer = wl_shm_pool_create_buffer(pool, 0, int(probe.width), int(probe.height),
                                           int(probe.stride), probe.format);
  wl_shm_pool_destroy(pool);
  close(fd);
  probe.pixels = static_cast<uint32_t*>(pixels);
  return true;
}

// One copy of the pixel, from the first frame that changed anything since
// the last; false when the compositor is gone or gives none.
bool copyOnce(wl_display* display, Probe& probe, int x, int y) {
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output_region(probe.manager, 0, probe.output, x, y, 1, 1);
  zwlr_screencopy_frame_v1_add_listener(frame, &frameListener, &probe);
  probe.described = probe.done = probe.failed = false;
  while (!probe.described) {
    if (wl_display_dispatch(display) < 0)
      return false;
  }
  if (!probe.buffer && !makeBuffer(probe))
    return false;
  zwlr_screencopy_frame_v1_copy_with_damage(frame, probe.buffer);
  while (!probe.done) {
    if (wl_display_dispatch(display) < 0)
      return false;
  }
  zwlr_screencopy_frame_v1_destroy(frame);
  return !probe.failed;
}

}  // namespace

int main(int argc, char** argv) {
  int x, y, r, g, b;
  if (argc != 6 || std::sscanf(argv[1], "%d", &x) != 1 || std::sscanf(argv[2], "%d", &y) != 1 ||
      std::sscanf(argv[3], "%d", &r) != 1 || std::sscanf(argv[4], "%d", &g) != 1 ||
      std::sscanf(argv[5], "%d", &b) != 1)
    return fail("usage: first_frame_probe X Y R G B");
  wl_display* display = wl_display_connect(nullptr);
  if (!display)
    return fail("no Wayland display");
  Probe probe;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &probe);
  wl_display_roundtrip(display);
  if (!probe.shm || !probe.output || !probe.manager)
    return fail("the compositor offers no screencopy (version 3), shm or output");
  // The first copy comes at once: everything is new to the probe.
  if (!copyOnce(display, probe, x, y))
    return fail("the compositor gives no copy of the output");
  std::printf("watching\n");
  std::fflush(stdout);
  const uint32_t wanted = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  while (copyOnce(display, probe, x, y)) {
    if ((probe.pixels[0] & 0xFFFFFF) == wanted) {
      std::printf("seen %.6f\n", probe.readyAt);
      return 0;
    }
  }
  return fail("the compositor is gone");
}
