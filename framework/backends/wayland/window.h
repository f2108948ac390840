// One window: a surface with the role the composition asks for. Unframed,
// where the compositor offers layer shell, it is a layer surface on the
// overlay layer of the primary output, anchored to its top and sides, with
// the keyboard while shown; otherwise, and always when framed, an
// xdg_toplevel of a fixed size, which the compositor places (framed by the
// compositor through xdg-decoration where offered).
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <memory>
#include <string>

#include "framework/backends/wayland/connection.h"
#include "framework/backends/wayland/input_target.h"
#include "framework/backends/wayland/presenter.h"
#include "framework/backends/wayland/ready_surface.h"
#include "framework/platform/backend.h"

struct wp_fractional_scale_v1;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct zwlr_layer_surface_v1;

namespace gui::backends::wayland {

class WaylandWindow final : public platform::NativeWindow,
                            private InputTarget,
                            private ConnectionClient {
 public:
  WaylandWindow(std::shared_ptr<Connection> connection, platform::WindowListener& listener);
  ~WaylandWindow() override;

  void setCaption(const std::string& utf8) override;
  void setBounds(const PixelRect& bounds) override;
  void setDecoration(const platform::Decoration& decoration) override;
  void setVisible(bool visible) override;
  void setTransparent(bool) override {}
  void present(const DisplayList& list) override;

  // The scale the window draws at: the one it wants (from fractional-scale,
  // else the primary output's) as far as the core follows it.
  double scale() const override { return scale_; }
  PixelRect display() const override { return primary_; }
  bool shown() const override { return configured_; }
  bool framePending() const override { return presenter_->framePending(); }

  friend struct RoleEvents;

 private:
  void onPointerMotion(double x, double y) override;
  void onPointerButton(bool pressed) override;
  void onPointerLeave() override;
  void onKey(const KeyStroke& press) override;
  void onKeyboardFocus(bool focused) override;
  void onOutputsChanged() override;
  void flush() override;

  void makeSurface();
  void destroySurface();
  void takeReadySurface(ReadySurface& ready);
  void makeRole();
  bool adoptReadyLayer();
  void makeLayerSurface();
  void makeToplevel();
  bool applyBounds();
  void placeBeforeConfigure();
  void askEarly();
  void askForConfigure();
  bool answersLatest() const;
  void onConfigured(int logicalWidth, int logicalHeight);
  void takeConfigure();
  double wantedScale() const;
  void onPreferredScale(double scale);
  bool followScale();
  // The primary output in physical pixels at the window's scale.
  PixelRect primaryNow() const;
  PixelRect onOutput(const PixelRect& bounds) const;

  std::shared_ptr<Connection> connection_;  // the connection outlives its windows
  platform::WindowListener& listener_;
  wl_surface* surface_ = nullptr;
  wp_fractional_scale_v1* fractionalScale_ = nullptr;
  // The connection's ready surface, while this window holds it: surface_
  // has its layer role (readyLayer_) until the window takes that as its own
  // or, shown another way or elsewhere, makes a surface of its own.
  ReadySurface* ready_ = nullptr;
  zwlr_layer_surface_v1* readyLayer_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;

  std::string caption_;
  platform::Decoration framing_;
  PixelRect bounds_{0, 0, 1, 1};              // as the core asked, physical pixels
  PixelRect primary_;                         // the primary output the core was told of
  double preferredScale_ = 0;                 // from fractional-scale; 0 before any
  double scale_ = 1;                          // the scale the core was last told
  int width_ = 1, height_ = 1;                // as configured, physical pixels
  PixelRect configuredSize_;                  // logical, from a configure not yet taken
  int pendingWidth_ = 0, pendingHeight_ = 0;  // a toplevel's configure before its serial
  bool visible_ = false;
  bool awaitingConfigure_ = false;  // shown, the first configure not yet taken
  // The layer surface was configured before it was shown (the ready
  // surface's): its first frame shows at the size asked for, with no more asking.
  bool configuredAhead_ = false;
  uint32_t placedAnchor_ = 0;  // a layer surface's place as last sent
  int placedTop_ = -1, placedLeft_ = -1;
  wl_callback* askedSync_ = nullptr;      // answers once the latest early commit is handled
  int askedWidth_ = 0, askedHeight_ = 0;  // a layer surface's size asked for, logical; 0: any
  bool configured_ = false;
  double pointerX_ = 0, pointerY_ = 0;
};

}  // namespace gui::backends::wayland
