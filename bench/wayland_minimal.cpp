// The cheapest correct first frame on a layer-shell compositor, for
// wayland_bench.py to hold the overlay against: one layer surface on the
// overlay layer, 50 units short of the output's height, showing the dim
// (black at 70 %) as one stretched pixel, and nothing else. It runs until
// it is killed or the compositor goes.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "layer-shell-client-protocol.h"
#include "single-pixel-buffer-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace {

constexpr uint32_t kDim = 0xB3000000;  // premultiplied black at 179 / 255

struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_single_pixel_buffer_manager_v1* singlePixel = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  wl_surface* surface = nullptr;
  wp_viewport* viewport = nullptr;
  bool configured = false;
  bool closed = false;
};

template <class T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t version) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
}

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto& client = *static_cast<Client*>(data);
  const auto is = [interface](const wl_interface& i) {
    return std::strcmp(interface, i.name) == 0;
  };
  if (is(wl_compositor_interface))
    client.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, 4);
  else if (is(wl_shm_interface))
    client.shm = bind<wl_shm>(registry, name, wl_shm_interface, 1);
  else if (is(wp_viewporter_interface))
    client.viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, 1);
  else if (is(wp_single_pixel_buffer_manager_v1_interface))
    client.singlePixel = bind<wp_single_pixel_buffer_manager_v1>(
        registry, name, wp_single_pixel_buffer_manager_v1_interface, 1);
  else if (is(zwlr_layer_shell_v1_interface))
    client.layerShell = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, 1);
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

// 2 x 2, shown through a 1 x 1 source: a 1 x 1 buffer comes out short when
// stretched by some software renderers.
wl_buffer* shmPixel(wl_shm* shm) {
  const int fd = memfd_create("dim", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 16) != 0)
    return nullptr;
  void* pixels = mmap(nullptr, 16, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED)
    return nullptr;
  for (int i = 0; i < 4; ++i) static_cast<uint32_t*>(pixels)[i] = kDim;
  munmap(pixels, 16);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, 16);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, 2, 2, 8, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

wl_buffer* dimBuffer(Client& client) {
  if (client.singlePixel)
    return wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(client.singlePixel, 0, 0, 0,
                                                                    179u * 0x01010101u);
  wp_viewport_set_source(client.viewport, 0, 0, wl_fixed_from_int(1), wl_fixed_from_int(1));
  return shmPixel(client.shm);
}

void onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                 uint32_t height) {
  auto& client = *static_cast<Client*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  if (client.configured)
    return;
  client.configured = true;
  wp_viewport_set_destination(client.viewport, int(width), int(height));
  wl_surface_attach(client.surface, dimBuffer(client), 0, 0);
  wl_surface_damage_buffer(client.surface, 0, 0, 2, 2);
  wl_surface_commit(client.surface);
}

void onClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<Client*>(data)->closed = true;
}

const zwlr_layer_surface_v1_listener layerListener{onConfigure, onClosed};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wayland_minimal: no Wayland display\n");
    return 1;
  }
  Client client;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &client);
  wl_display_roundtrip(display);
  if (!client.compositor || !client.shm || !client.viewporter || !client.layerShell) {
    std::fprintf(stderr, "wayland_minimal: the compositor lacks layer shell or viewporter\n");
    return 1;
  }
  client.surface = wl_compositor_create_surface(client.compositor);
  client.viewport = wp_viewporter_get_viewport(client.viewporter, client.surface);
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      client.layerShell, client.surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "minimal");
  // All four edges with a bottom margin: the height follows the output
  // without asking it.
  zwlr_layer_surface_v1_set_anchor(
      layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_margin(layer, 0, 0, 50, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  zwlr_layer_surface_v1_add_listener(layer, &layerListener, &client);
  wl_surface_commit(client.surface);
  while (!client.closed && wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
