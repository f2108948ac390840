// The surface of the window shown first, made with the connection: a layer
// surface on the first output, anchored to all its edges and committed at
// once, so that its first configure comes back with the outputs'
// descriptions, in the connection's second round trip, instead of in a round
// trip of its own once the window is shown and placed.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <cstdint>

struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_fractional_scale_v1_listener;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;

namespace gui::backends::wayland {

// Gives `surface` the overlay's role: a layer surface on the overlay layer of
// `output`, with the keyboard while shown. Over every other surface, so
// nothing else should take other surfaces' places into account: no
// exclusive zone, none of theirs respected.
zwlr_layer_surface_v1* makeOverlayLayer(zwlr_layer_shell_v1* shell, wl_surface* surface,
                                        wl_output* output, const char* name);

// fractional-scale's preferred scale, given in 120ths; 0 says nothing (the
// output's scale serves).
double preferredScaleOf(uint32_t value);

class ReadySurface {
 public:
  // `fractionalScale` may be null (not offered).
  ReadySurface(wl_compositor* compositor, zwlr_layer_shell_v1* shell,
               wp_fractional_scale_manager_v1* fractionalScale, wl_output* output,
               const char* name);
  ~ReadySurface();  // destroys what no window took
  ReadySurface(const ReadySurface&) = delete;
  ReadySurface& operator=(const ReadySurface&) = delete;

  struct Taken {
    wl_surface* surface;
    zwlr_layer_surface_v1* layer;
    wp_fractional_scale_v1* scale;  // null where not offered
  };
  // Hands the surface, its role and its fractional scale to a window, which
  // destroys them from then on; their events go to the listeners given,
  // with `data`. Once only.
  Taken take(const zwlr_layer_surface_v1_listener* layer,
             const wp_fractional_scale_v1_listener* scale, void* data);
  bool taken() const { return owner_ != nullptr; }

  wl_output* output() const { return output_; }
  // A configure came and was acknowledged: a window on `output` may show
  // its first frame without asking for another (its own place goes with
  // that frame).
  bool configured() const { return configured_; }
  bool closed() const { return closed_; }
  // The preferred scale that came for the surface before a window took it
  // (preferredScaleOf); 0 for none.
  double preferredScale() const { return preferredScaleOf(preferredScale_); }

 private:
  static void onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                          uint32_t height);
  static void onClosed(void* data, zwlr_layer_surface_v1* layer);
  static void onPreferredScale(void* data, wp_fractional_scale_v1* scale, uint32_t value);

  wl_output* output_;
  wl_surface* surface_;
  zwlr_layer_surface_v1* layer_;
  wp_fractional_scale_v1* scale_ = nullptr;
  uint32_t preferredScale_ = 0;
  bool configured_ = false, closed_ = false;
  // Once taken, where the events go.
  void* owner_ = nullptr;
  const zwlr_layer_surface_v1_listener* layerListener_ = nullptr;
  const wp_fractional_scale_v1_listener* scaleListener_ = nullptr;
};

}  // namespace gui::backends::wayland
