#include "framework/backends/wayland/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/platform/follow_display.h"

#include "fractional-scale-v1-client-protocol.h"
#include "layer-shell-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace gui::backends::wayland {
namespace {

constexpr int kLargestSide = 16384;  // logical units, as for outputs

int logical(int physical, double scale) {
  return std::clamp(int(std::lround(physical / scale)), 1, kLargestSide);
}

int physical(int logical, double scale) {
  return std::max(int(std::lround(logical * scale)), 1);
}

// The core lays the window out again at a new scale where its listener
// follows a change of scale. Where it does not, the window keeps drawing at
// the scale it started with, and the compositor scales its buffers.
template <class Listener>
constexpr bool kFollowsScale = requires(Listener& listener) {
  listener.onScaleChange(1.0);
};

template <class Listener>
void tellScale(Listener& listener, double scale) {
  if constexpr (kFollowsScale<Listener>)
    listener.onScaleChange(scale);
}

}  // namespace

// The roles' events, on the window they belong to.
struct RoleEvents {
  static WaylandWindow& of(void* data) { return *static_cast<WaylandWindow*>(data); }

  // The ready surface's layer surface passes its events on before the
  // window takes it as its own: they are not for the window's place yet.
  static void layerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial,
                             uint32_t width, uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    WaylandWindow& window = of(data);
    if (layer != window.layer_)
      return;
    // Zero leaves the size to us; a huge one is clamped as output sizes are.
    const auto pick = [](uint32_t given, int asked) {
      return given == 0 ? asked : int(std::min<uint32_t>(given, kLargestSide));
    };
    window.onConfigured(pick(width, logical(window.bounds_.width, window.scale())),
                        pick(height, logical(window.bounds_.height, window.scale())));
  }
  static void layerClosed(void* data, zwlr_layer_surface_v1* layer) {
    if (layer == of(data).layer_)
      of(data).listener_.onCloseRequest();
  }
  static constexpr zwlr_layer_surface_v1_listener kLayer{layerConfigure, layerClosed};

  static void surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    WaylandWindow& window = of(data);
    const double scale = window.scale();
    window.onConfigured(
        window.pendingWidth_ > 0 ? window.pendingWidth_ : logical(window.bounds_.width, scale),
        window.pendingHeight_ > 0 ? window.pendingHeight_ : logical(window.bounds_.height, scale));
  }
  static constexpr xdg_surface_listener kSurface{surfaceConfigure};

  static void toplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                wl_array*) {
    WaylandWindow& window = of(data);
    window.pendingWidth_ = std::clamp(width, 0, kLargestSide);
    window.pendingHeight_ = std::clamp(height, 0, kLargestSide);
  }
  static void toplevelClose(void* data, xdg_toplevel*) { of(data).listener_.onCloseRequest(); }
  static void toplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
  static void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
  static constexpr xdg_toplevel_listener kToplevel{toplevelConfigure, toplevelClose, toplevelBounds,
                                                   toplevelCapabilities};

  // Every commit asking for a configure so far has been handled.
  static void asked(void* data, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    of(data).askedSync_ = nullptr;
  }
  static constexpr wl_callback_listener kAsked{asked};

  static void preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    of(data).onPreferredScale(preferredScaleOf(scale));
  }
  static constexpr wp_fractional_scale_v1_listener kScale{preferredScale};
};

WaylandWindow::WaylandWindow(std::shared_ptr<Connection> connection,
                             platform::WindowListener& listener)
    : connection_(std::move(connection)), listener_(listener) {
  if (ReadySurface* ready = connection_->readySurface())
    takeReadySurface(*ready);
  else
    makeSurface();
  connection_->add(this);
  scale_ = wantedScale();
  primary_ = primaryNow();
}

WaylandWindow::~WaylandWindow() {
  if (askedSync_)
    wl_callback_destroy(askedSync_);
  connection_->remove(this);
  connection_->forgetInput(this);
  presenter_.reset();
  if (decoration_)
    zxdg_toplevel_decoration_v1_destroy(decoration_);
  if (toplevel_)
    xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_)
    xdg_surface_destroy(xdgSurface_);
  if (layer_)
    zwlr_layer_surface_v1_destroy(layer_);
  destroySurface();
  wl_display_flush(connection_->display());
}

// The window's surface, with its fractional scale and its presenter.
void WaylandWindow::makeSurface() {
  const Globals& globals = connection_->globals();
  surface_ = wl_compositor_create_surface(globals.compositor);
  wl_surface_set_user_data(surface_, static_cast<InputTarget*>(this));
  if (globals.fractionalScale) {
    fractionalScale_ =
        wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractionalScale, surface_);
    wp_fractional_scale_v1_add_listener(fractionalScale_, &RoleEvents::kScale, this);
  }
  presenter_ = std::make_unique<Presenter>(globals, surface_);
}

void WaylandWindow::takeReadySurface(ReadySurface& ready) {
  preferredScale_ = ready.preferredScale();  // the scale the core was told (screen())
  const ReadySurface::Taken taken = ready.take(&RoleEvents::kLayer, &RoleEvents::kScale, this);
  ready_ = &ready;
  surface_ = taken.surface;
  readyLayer_ = taken.layer;
  fractionalScale_ = taken.scale;
  wl_surface_set_user_data(surface_, static_cast<InputTarget*>(this));
  presenter_ = std::make_unique<Presenter>(connection_->globals(), surface_);
}

// The surface and what belongs to it but the role the window gave it.
void WaylandWindow::destroySurface() {
  presenter_.reset();
  if (readyLayer_)
    zwlr_layer_surface_v1_destroy(readyLayer_);
  if (fractionalScale_)
    wp_fractional_scale_v1_destroy(fractionalScale_);
  wl_surface_destroy(surface_);
  readyLayer_ = nullptr;
  fractionalScale_ = nullptr;
  ready_ = nullptr;
}

double WaylandWindow::wantedScale() const {
  if (preferredScale_ > 0)
    return preferredScale_;
  const Output* primary = connection_->primary();
  return primary ? primary->scale() : 1.0;
}

void WaylandWindow::setCaption(const std::string& utf8) {
  caption_ = utf8;
  if (toplevel_)
    xdg_toplevel_set_title(toplevel_, caption_.c_str());
}

// The core places the window on the display it was last told of (primary_),
// which may since have changed with a scale it has just taken.
void WaylandWindow::setBounds(const PixelRect& bounds) {
  const PixelRect now = primaryNow();
  bounds_ = platform::atLeastOnePixel(now == primary_ ? bounds : onOutput(bounds));
  primary_ = now;
  if (!configured_) {  // the size the core paints for until the compositor says otherwise
    width_ = bounds_.width;
    height_ = bounds_.height;
  }
  const bool changed = applyBounds();
  if (configured_)
    wl_surface_commit(surface_);  // the compositor answers with a configure
  else if (awaitingConfigure_ && changed)
    placeBeforeConfigure();
}

void WaylandWindow::setDecoration(const platform::Decoration& decoration) {
  framing_ = decoration;
}

void WaylandWindow::setVisible(bool visible) {
  if (visible == visible_)
    return;
  visible_ = visible;
  if (visible) {
    if (!layer_ && !toplevel_)
      makeRole();
    awaitingConfigure_ = true;
    placeBeforeConfigure();
  } else {
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    configured_ = false;
    configuredAhead_ = false;  // shown again, it is configured again
    // Shown again, it starts over: the surface takes one viewport at a time.
    presenter_.reset();
    presenter_ = std::make_unique<Presenter>(connection_->globals(), surface_);
  }
}

// Where the ready surface's role is not the window's, the window makes a
// surface of its own: a surface keeps the first role it is given.
void WaylandWindow::makeRole() {
  const bool onLayer = connection_->globals().layerShell && !framing_.framed;
  if (!onLayer || !adoptReadyLayer()) {
    if (readyLayer_) {
      destroySurface();
      makeSurface();
    }
    if (onLayer)
      makeLayerSurface();
    else
      makeToplevel();
  }
  applyBounds();
}

// The ready surface's layer surface serves where it is on the primary
// output and the compositor has not closed it.
bool WaylandWindow::adoptReadyLayer() {
  const Output* primary = connection_->primary();
  if (!readyLayer_ || ready_->closed() || !primary || primary->handle() != ready_->output())
    return false;
  layer_ = std::exchange(readyLayer_, nullptr);
  configuredAhead_ = ready_->configured();
  ready_ = nullptr;
  return true;
}

void WaylandWindow::makeLayerSurface() {
  const Output* primary = connection_->primary();
  layer_ =
      makeOverlayLayer(connection_->globals().layerShell, surface_,
                       primary ? primary->handle() : nullptr, connection_->identity().name.c_str());
  zwlr_layer_surface_v1_add_listener(layer_, &RoleEvents::kLayer, this);
}

void WaylandWindow::makeToplevel() {
  const Globals& globals = connection_->globals();
  xdgSurface_ = xdg_wm_base_get_xdg_surface(globals.wmBase, surface_);
  xdg_surface_add_listener(xdgSurface_, &RoleEvents::kSurface, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  xdg_toplevel_add_listener(toplevel_, &RoleEvents::kToplevel, this);
  xdg_toplevel_set_app_id(toplevel_, connection_->identity().name.c_str());
  xdg_toplevel_set_title(toplevel_, caption_.c_str());
  // Framed by the compositor; unframed, "client side" with nothing drawn,
  // since some compositors frame a window that does not say.
  if (globals.decorations) {
    decoration_ =
        zxdg_decoration_manager_v1_get_toplevel_decoration(globals.decorations, toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(
        decoration_, framing_.framed ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                                     : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
}

// A layer surface spans the output's width when asked for it (anchored to
// both sides) and sits at the offset asked for from its top-left corner.
// True when the role's place or size changed (a toplevel's is always sent).
bool WaylandWindow::applyBounds() {
  const double scale = this->scale();
  const int width = logical(bounds_.width, scale), height = logical(bounds_.height, scale);
  if (layer_) {
    const Output* primary = connection_->primary();
    const bool fullWidth = bounds_.x <= 0 && primary && width >= primary->logical().width;
    uint32_t anchor = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT;
    if (fullWidth)
      anchor |= ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    const int top = std::max(0, int(std::lround(bounds_.y / scale)));
    const int left = std::max(0, int(std::lround(bounds_.x / scale)));
    const int askedWidth = fullWidth ? 0 : width;
    if (anchor == placedAnchor_ && top == placedTop_ && left == placedLeft_ &&
        askedWidth == askedWidth_ && height == askedHeight_)
      return false;
    zwlr_layer_surface_v1_set_anchor(layer_, anchor);
    zwlr_layer_surface_v1_set_margin(layer_, top, 0, 0, left);
    zwlr_layer_surface_v1_set_size(layer_, uint32_t(askedWidth), uint32_t(height));
    placedAnchor_ = anchor;
    placedTop_ = top;
    placedLeft_ = left;
    askedWidth_ = askedWidth;
    askedHeight_ = height;
    return true;
  }
  if (toplevel_) {
    const bool resizable = framing_.framed && framing_.resizable;
    xdg_toplevel_set_min_size(toplevel_, resizable ? 1 : width, resizable ? 1 : height);
    xdg_toplevel_set_max_size(toplevel_, resizable ? 0 : width, resizable ? 0 : height);
    return true;
  }
  return false;
}

// Taken once the events that came with it are dispatched: a change of the
// output's scale may come just after the configure it caused, and the size
// is turned into pixels at the scale that holds then.
void WaylandWindow::onConfigured(int logicalWidth, int logicalHeight) {
  configuredSize_ = {0, 0, logicalWidth, logicalHeight};
}

void WaylandWindow::takeConfigure() {
  if (configuredSize_.empty())
    return;
  const int logicalWidth = configuredSize_.width, logicalHeight = configuredSize_.height;
  configuredSize_ = {};
  const double scale = this->scale();
  const int width = physical(logicalWidth, scale), height = physical(logicalHeight, scale);
  presenter_->setGeometry(logicalWidth, logicalHeight, scale);
  configured_ = true;
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    listener_.onResize(width, height);
  } else if (!presenter_->hasFrame()) {
    listener_.onExpose({0, 0, width, height});
  }
}

// Before the window's first configure: a layer surface configured ahead
// shows its first frame at the size asked for last; otherwise the
// compositor is asked for the configure.
void WaylandWindow::placeBeforeConfigure() {
  if (configuredAhead_) {
    const double scale = this->scale();
    configuredSize_ = {0, 0, logical(bounds_.width, scale), logical(bounds_.height, scale)};
  } else {
    askEarly();
  }
}

// The commits without a buffer that the compositor answers with the
// configure that lets the window be drawn: one as the window is shown and
// again each time its place changes before its first repaint, each sent at once,
// so that the compositor works out the window's place while the program
// draws its first frame (the fonts it needs take longer to load).
void WaylandWindow::askEarly() {
  wl_surface_commit(surface_);
  if (askedSync_)
    wl_callback_destroy(askedSync_);
  askedSync_ = wl_display_sync(connection_->display());
  wl_callback_add_listener(askedSync_, &RoleEvents::kAsked, this);
  connection_->flush();
}

// By the first repaint (or the next wait for events) the program has placed
// the window, and the first frame is for the configure that answered that:
// the latest, once every commit so far has been handled. When that has not
// come yet, waiting for it here puts the first frame on screen now, not
// after whatever the program does before it next waits; when it has, no
// round trip waits on a compositor that is busy drawing.
void WaylandWindow::askForConfigure() {
  if (!awaitingConfigure_)
    return;
  awaitingConfigure_ = false;
  connection_->dispatchArrived();
  if (askedSync_ || !answersLatest())
    connection_->roundtrip();
  takeConfigure();
}

// Whether the configure held is for the size asked for last (a layer
// surface's; the compositor chooses a toplevel's).
bool WaylandWindow::answersLatest() const {
  return !configuredSize_.empty() && (askedWidth_ == 0 || configuredSize_.width == askedWidth_) &&
         (askedHeight_ == 0 || configuredSize_.height == askedHeight_);
}

void WaylandWindow::flush() {
  askForConfigure();
  takeConfigure();
  const PixelRect missed = presenter_->missed();
  if (!missed.empty())
    listener_.onExpose(missed);
  presenter_->flush();
}

// Sent at once: the program may be busy for a while before it next waits
// for events (decoding the logo, after the first frame).
void WaylandWindow::present(const DisplayList& list) {
  if (!presenter_->present(list, scale_))
    listener_.onExpose({0, 0, list.windowWidth, list.windowHeight});
  askForConfigure();
  presenter_->flush();
  connection_->flush();
}

void WaylandWindow::onPreferredScale(double scale) {
  preferredScale_ = scale;
  onOutputsChanged();
}

void WaylandWindow::onOutputsChanged() {
  if (followScale())
    return;
  const PixelRect now = primaryNow();
  if (now == primary_)
    return;
  bounds_ = platform::atLeastOnePixel(platform::followDisplay(bounds_, primary_, now));
  primary_ = now;
  const bool changed = applyBounds();
  if (configured_)
    wl_surface_commit(surface_);
  else if (awaitingConfigure_ && changed)
    placeBeforeConfigure();
}

// The core takes a new scale as other platforms give it: the display's
// pixels as they were (primary_), its logical size another. It then places
// the window again, and setBounds follows the display as it is now: with a
// preferred scale its logical size stays and its pixels change. True when
// the core was told.
bool WaylandWindow::followScale() {
  const double scale = wantedScale();
  if (scale == scale_ || !kFollowsScale<platform::WindowListener>)
    return false;
  const double before = std::exchange(scale_, scale);
  // Where the output's logical size stays, so does the window's, and no
  // configure comes for it: the window takes its size again at the new scale.
  const Output* primary = connection_->primary();
  if (configured_ && primary && logical(primary_.width, before) == primary->logical().width &&
      logical(primary_.height, before) == primary->logical().height)
    configuredSize_ = {0, 0, logical(width_, before), logical(height_, before)};
  tellScale(listener_, scale);
  return true;
}

// The core measured the display it was told of in whole units at its new
// scale (the fraction of a unit at the edges dropped); the window keeps the
// margins it was given from that display's edges, on the output as it is.
PixelRect WaylandWindow::onOutput(const PixelRect& bounds) const {
  const LogicalRect area = connection_->primary()->logical();
  const auto units = [this](int pixels) { return int(pixels / scale_); };
  const PixelRect kept = platform::followDisplay(
      {0, 0, logical(bounds.width, scale_), logical(bounds.height, scale_)},
      {0, 0, units(primary_.width), units(primary_.height)}, {0, 0, area.width, area.height});
  return {bounds.x, bounds.y, physical(kept.width, scale_), physical(kept.height, scale_)};
}

PixelRect WaylandWindow::primaryNow() const {
  const Output* primary = connection_->primary();
  if (!primary)
    return primary_;
  const LogicalRect area = primary->logical();
  return {0, 0, physical(area.width, scale_), physical(area.height, scale_)};
}

void WaylandWindow::onPointerMotion(double x, double y) {
  pointerX_ = x * scale_;
  pointerY_ = y * scale_;
  listener_.onMouseMove(pointerX_, pointerY_);
}

void WaylandWindow::onPointerButton(bool pressed) {
  if (pressed)
    listener_.onMouseDown(pointerX_, pointerY_);
  else
    listener_.onMouseUp(pointerX_, pointerY_);
}

void WaylandWindow::onPointerLeave() {
  listener_.onMouseLeave();
}

void WaylandWindow::onKey(const KeyStroke& press) {
  listener_.onKeyDown(press);
}

// The keyboard's focus is what activates on Wayland: a layer surface has no
// activated state of its own.
void WaylandWindow::onKeyboardFocus(bool focused) {
  listener_.onActivate(focused);
}

}  // namespace gui::backends::wayland
