/*
 * Sets up a layer surface before its window exists and handles its events until a window takes it.
 * The constructor creates the surface, its role and its listeners, then commits. Until `take`,
 * configures are acknowledged here and a preferred scale is stored; afterwards events are
 * forwarded to the listeners passed in. `take` does not register those with libwayland: this
 * object stays the user data, so it must outlive event delivery.
 */
#include "framework/backends/wayland/ready_surface.h"

#include <algorithm>

#include "fractional-scale-v1-client-protocol.h"
#include "layer-shell-client-protocol.h"

namespace gui::backends::wayland {

zwlr_layer_surface_v1* makeOverlayLayer(zwlr_layer_shell_v1* shell, wl_surface* surface,
                                        wl_output* output, const char* name) {
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      shell, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, name);
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  return layer;
}

double preferredScaleOf(uint32_t value) {
  // 180 gives 1.5; 12 would give 0.1 and is raised to 0.25. Zero bypasses the clamp, which would
  // turn it into a real scale.
  return value > 0 ? std::clamp(value / 120.0, 0.25, 8.0) : 0;
}

ReadySurface::ReadySurface(wl_compositor* compositor, zwlr_layer_shell_v1* shell,
                           wp_fractional_scale_manager_v1* fractionalScale, wl_output* output,
                           const char* name)
    : output_(output),
      surface_(wl_compositor_create_surface(compositor)),
      layer_(makeOverlayLayer(shell, surface_, output, name)) {
  // Static because libwayland keeps the pointer, not a copy.
  static constexpr zwlr_layer_surface_v1_listener kLayer{onConfigure, onClosed};
  zwlr_layer_surface_v1_add_listener(layer_, &kLayer, this);
  if (fractionalScale) {
    scale_ = wp_fractional_scale_manager_v1_get_fractional_scale(fractionalScale, surface_);
    static constexpr wp_fractional_scale_v1_listener kScale{onPreferredScale};
    wp_fractional_scale_v1_add_listener(scale_, &kScale, this);
  }
  // Any size the compositor likes: the window sends its own with its frame.
  zwlr_layer_surface_v1_set_anchor(
      layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                  ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // No buffer is attached: layer-shell allows none before the first configure, which this commit
  // asks for.
  wl_surface_commit(surface_);
}

ReadySurface::~ReadySurface() {
  if (taken())
    return;
  if (scale_)
    wp_fractional_scale_v1_destroy(scale_);
  // The role object goes before the wl_surface it belongs to.
  zwlr_layer_surface_v1_destroy(layer_);
  wl_surface_destroy(surface_);
}

ReadySurface::Taken ReadySurface::take(const zwlr_layer_surface_v1_listener* layer,
                                       const wp_fractional_scale_v1_listener* scale, void* data) {
  // `data` must not be null: `taken` tests this pointer, and the destructor and handlers depend on
  // it.
  owner_ = data;
  layerListener_ = layer;
  scaleListener_ = scale;
  return {surface_, layer_, scale_};
}

// Acknowledged here until a window takes the surface; the window
// acknowledges its own.
void ReadySurface::onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial,
                               uint32_t width, uint32_t height) {
  auto& ready = *static_cast<ReadySurface*>(data);
  ready.configured_ = true;
  if (ready.taken())
    ready.layerListener_->configure(ready.owner_, layer, serial, width, height);
  else
    zwlr_layer_surface_v1_ack_configure(layer, serial);
}

void ReadySurface::onClosed(void* data, zwlr_layer_surface_v1* layer) {
  auto& ready = *static_cast<ReadySurface*>(data);
  // Only remembered here; the objects live on until their owner destroys them.
  ready.closed_ = true;
  if (ready.taken())
    ready.layerListener_->closed(ready.owner_, layer);
}

void ReadySurface::onPreferredScale(void* data, wp_fractional_scale_v1* scale, uint32_t value) {
  // Once taken, the stored value no longer changes.
  auto& ready = *static_cast<ReadySurface*>(data);
  if (ready.taken())
    ready.scaleListener_->preferred_scale(ready.owner_, scale, value);
  else
    ready.preferredScale_ = value;
}

}  // namespace gui::backends::wayland
