// The shells: layer surfaces (zwlr_layer_shell_v1) and toplevels
// (xdg_wm_base). Each answers the commits a client makes as a compositor
// must: a configure for the first commit and, for a layer surface, for
// every commit that changes its size, anchor or margins; a protocol error
// for a buffer before the first configure is acknowledged, an
// acknowledgement of a serial never sent, or a size of 0 without both
// opposite edges anchored. A layer surface spans its output's logical size
// (from the case's xdg-output size) where it asks for 0.
#include <algorithm>
#include <cstdio>

#include "layer-shell-server-protocol.h"
#include "scripted_compositor.h"
#include "xdg-shell-server-protocol.h"

namespace scripted {
namespace {

const Options* options = nullptr;

// The counter belongs to the display, so layer surfaces and toplevels draw their serials from one
// sequence.
uint32_t nextSerial(wl_resource* resource) {
  return wl_display_next_serial(wl_client_get_display(wl_resource_get_client(resource)));
}

// Serials sent and not yet acknowledged; an acknowledgement takes its own
// and every earlier one.
struct Serials {
  // Oldest first, since configure() appends; take() relies on that order.
  std::vector<uint32_t> sent;
  // Stays true when later configures go out: it says that some configure was acknowledged, which
  // is what a first buffer has to wait for.
  bool acked = false;

  // With 5, 7 and 9 sent, take(7) leaves only 9. A later take(5) or a second take(7) then returns
  // false, which the callers turn into a protocol error.
  bool take(uint32_t serial) {
    const auto found = std::find(sent.begin(), sent.end(), serial);
    if (found == sent.end())
      return false;
    sent.erase(sent.begin(), found + 1);
    acked = true;
    return true;
  }
};

struct LayerState {
  uint32_t width = 0, height = 0, anchor = 0, keyboard = 0, layer = 0;
  int32_t zone = 0, top = 0, right = 0, bottom = 0, left = 0;
  // Defaulted, so a field added to the struct also counts as a change in committed().
  bool operator==(const LayerState&) const = default;
};

class LayerSurface;
// The layer surfaces closeRoles() reaches. The constructor adds and the destructor removes, so an
// object deleted after a refused role leaves no entry behind.
std::vector<LayerSurface*> layers;

class LayerSurface final : public Role {
 public:
  LayerSurface(wl_resource* resource, int output, uint32_t layer)
      : resource(resource), output(output) {
    pending.layer = layer;
    layers.push_back(this);
  }
  ~LayerSurface() override { std::erase(layers, this); }

  std::string state() const override {
    // The commit is logged before committed() copies pending to current, so pending is the state
    // this commit brings.
    const LayerState& p = pending;
    char text[160];
    std::snprintf(text, sizeof text,
                  "size=%ux%u anchor=%u zone=%d margin=%d,%d,%d,%d keyboard=%u layer=%u output=%d",
                  p.width, p.height, p.anchor, p.zone, p.top, p.right, p.bottom, p.left, p.keyboard,
                  p.layer, output);
    return text;
  }

  void committed(bool attached) override {
    // True for a difference in any field, and also when no configure is outstanding or
    // acknowledged. The second part makes the first commit get its configure even if the client
    // left every value at its default.
    const bool changed = !(pending == current) || (serials.sent.empty() && !serials.acked);
    current = pending;
    constexpr uint32_t across =
        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    constexpr uint32_t down =
        ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
    // Left is 4 and right is 8, so across is 12. A width of 0 with only left anchored gives 4 & 12
    // = 4, which is not 12, and is refused; height works the same with top and bottom.
    if ((current.width == 0 && (current.anchor & across) != across) ||
        (current.height == 0 && (current.anchor & down) != down)) {
      wl_resource_post_error(resource, ZWLR_LAYER_SURFACE_V1_ERROR_INVALID_SIZE,
                             "a size of 0 needs both opposite edges anchored");
      return;
    }
    // The surface already holds the buffer of this commit here, since commit() updates it before
    // it calls the role.
    if (attached && hasBuffer(surface) && !serials.acked) {
      wl_resource_post_error(resource, ZWLR_LAYER_SURFACE_V1_ERROR_INVALID_SURFACE_STATE,
                             "a buffer came before the first configure was acknowledged");
      return;
    }
    if (attached && !hasBuffer(surface)) {  // unmapped: it starts over
      // Forgetting the serials makes the next commit look like a first one: it gets a configure,
      // and a new buffer has to wait for a new acknowledgement. Serials sent before the unmap are
      // no longer accepted.
      serials = {};
      return;
    }
    if (changed)
      configure();
  }

  wl_resource* resource;
  int output;  // -1: the compositor's choice, the first
  // Requests write pending; committed() copies it to current, which configure() measures from.
  LayerState pending, current;
  Serials serials;

 private:
  void configure() {
    // An output of -1 becomes index 0, so the case must have at least one output.
    const OutputOption& on = options->outputs[size_t(std::max(output, 0))];
    // A size the client asked for is returned as it is. For 0 the margins come off the output's
    // side: 1920 with margins 10 and 20 gives 1890. The clamp to 0 keeps large margins from
    // wrapping round in the unsigned result.
    const auto span = [](uint32_t asked, int side, int32_t before, int32_t after) {
      return asked ? asked : uint32_t(std::max(side - before - after, 0));
    };
    const uint32_t width = span(current.width, on.logicalWidth, current.left, current.right);
    const uint32_t height = span(current.height, on.logicalHeight, current.top, current.bottom);
    const uint32_t serial = nextSerial(resource);
    // Entered in the list so that ack_configure can find it; a serial missing here would be
    // answered with a protocol error.
    serials.sent.push_back(serial);
    zwlr_layer_surface_v1_send_configure(resource, serial, width, height);
    record("configure role=layer serial=%u size=%ux%u", serial, width, height);
  }
};

LayerSurface* layerOf(wl_resource* resource) {
  return static_cast<LayerSurface*>(wl_resource_get_user_data(resource));
}

LayerState& pendingOf(wl_resource* resource) {
  return layerOf(resource)->pending;
}

const struct zwlr_layer_surface_v1_interface kLayerSurface {
  .set_size =
      [](wl_client*, wl_resource* r, uint32_t width, uint32_t height) {
        // Like the other setters, this touches pending alone, so nothing takes effect or is
        // answered before the next commit.
        pendingOf(r).width = width;
        pendingOf(r).height = height;
      },
  .set_anchor =
      [](wl_client*, wl_resource* r, uint32_t anchor) {
        // The four edges are the bits 1, 2, 4 and 8, so a value above 15 holds a bit that names no
        // edge.
        if (anchor > 15)
          wl_resource_post_error(r, ZWLR_LAYER_SURFACE_V1_ERROR_INVALID_ANCHOR, "no such edge");
        pendingOf(r).anchor = anchor;
      },
  .set_exclusive_zone = [](wl_client*, wl_resource* r, int32_t zone) { pendingOf(r).zone = zone; },
  .set_margin =
      [](wl_client*, wl_resource* r, int32_t top, int32_t right, int32_t bottom, int32_t left) {
        LayerState& p = pendingOf(r);
        p.top = top, p.right = right, p.bottom = bottom, p.left = left;
      },
  .set_keyboard_interactivity =
      [](wl_client*, wl_resource* r, uint32_t keyboard) {
        if (keyboard > ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND)
          wl_resource_post_error(r, ZWLR_LAYER_SURFACE_V1_ERROR_INVALID_KEYBOARD_INTERACTIVITY,
                                 "no such keyboard interactivity");
        pendingOf(r).keyboard = keyboard;
      },
  .get_popup = [](wl_client* client, wl_resource*, wl_resource*) { unsupported(client, "popups"); },
  .ack_configure =
      [](wl_client*, wl_resource* r, uint32_t serial) {
        if (!layerOf(r)->serials.take(serial)) {
          wl_resource_post_error(r, ZWLR_LAYER_SURFACE_V1_ERROR_INVALID_SURFACE_STATE,
                                 "no configure was sent with serial %u", serial);
          return;
        }
        record("ack role=layer serial=%u", serial);
      },
  .destroy = destroyRequest,
  .set_layer = [](wl_client*, wl_resource* r, uint32_t layer) { pendingOf(r).layer = layer; },
};

const struct zwlr_layer_shell_v1_interface kLayerShell {
  .get_layer_surface =
      [](wl_client* client, wl_resource* shell, uint32_t id, wl_resource* surface,
         wl_resource* output, uint32_t layer, const char* scope) {
        // This and the buffer check come before anything is created, so a refusal has nothing to
        // undo.
        if (layer > ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY) {
          wl_resource_post_error(shell, ZWLR_LAYER_SHELL_V1_ERROR_INVALID_LAYER, "no such layer");
          return;
        }
        if (hasBuffer(surfaceOf(surface))) {
          wl_resource_post_error(shell, ZWLR_LAYER_SHELL_V1_ERROR_ALREADY_CONSTRUCTED,
                                 "the surface has a buffer already");
          return;
        }
        wl_resource* resource = wl_resource_create(client, &zwlr_layer_surface_v1_interface,
                                                   wl_resource_get_version(shell), id);
        auto* role = new LayerSurface(resource, output ? outputIndex(output) : -1, layer);
        // giveRole posts the error itself. The resource has no implementation or destroy handler
        // yet, so destroying it does not delete the role a second time.
        if (!giveRole(surfaceOf(surface), "layer", role, shell, ZWLR_LAYER_SHELL_V1_ERROR_ROLE)) {
          delete role;
          wl_resource_destroy(resource);
          return;
        }
        // The resource owns the role from here on. The handler runs when the client destroys the
        // object and also when it disconnects; dropRole comes first, so that the surface does not
        // keep a pointer to the deleted role.
        wl_resource_set_implementation(resource, &kLayerSurface, role, [](wl_resource* r) {
          dropRole(layerOf(r));
          delete layerOf(r);
        });
        record("layer-surface output=%d layer=%u scope=%s", role->output, layer, scope);
      },
  .destroy = destroyRequest,
};

// xdg_surface with its toplevel: min and max size are logged, and the first
// configure has the case's toplevel size.
class XdgSurface;
// Holds just those xdg_surfaces that have a live toplevel, so closeRoles() can use the toplevel
// member without a null check.
std::vector<XdgSurface*> toplevels;

class XdgSurface final : public Role {
 public:
  explicit XdgSurface(wl_resource* resource) : resource(resource) {}
  // Takes the object off the list and clears the toplevel's user data, so a toplevel resource that
  // outlives its xdg_surface does not point to freed memory.
  ~XdgSurface() override { setToplevel(nullptr); }

  std::string state() const override {
    char text[96];
    std::snprintf(text, sizeof text, "min=%dx%d max=%dx%d", minWidth, minHeight, maxWidth,
                  maxHeight);
    return text;
  }

  void committed(bool attached) override {
    // The role object exists from get_xdg_surface on, but configure() sends on the toplevel, which
    // get_toplevel creates later.
    if (!toplevel) {
      wl_resource_post_error(resource, XDG_SURFACE_ERROR_NOT_CONSTRUCTED, "no toplevel role yet");
      return;
    }
    if (attached && hasBuffer(surface) && !serials.acked) {
      wl_resource_post_error(resource, XDG_SURFACE_ERROR_UNCONFIGURED_BUFFER,
                             "a buffer came before the first configure was acknowledged");
      return;
    }
    // One configure starts the exchange: while it is unanswered, sent is not empty, and afterwards
    // acked is true, so further commits send none.
    if (serials.sent.empty() && !serials.acked)
      configure();
  }

  void setToplevel(wl_resource* given) {
    // The former toplevel loses its link first, so its own destroy handler finds null and does not
    // clear a newer one.
    if (toplevel)
      wl_resource_set_user_data(toplevel, nullptr);
    // Erasing before adding keeps this object on the list at most once.
    std::erase(toplevels, this);
    toplevel = given;
    if (given)
      toplevels.push_back(this);
  }

  wl_resource* resource;
  wl_resource* toplevel = nullptr;
  // Written directly by the toplevel's requests and used just for the log line; 0 is the
  // protocol's value for no limit.
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  Serials serials;

 private:
  void configure() {
    wl_array states;
    wl_array_init(&states);
    // The toplevel's event carries the size and the xdg_surface's event, with the serial,
    // completes the sequence, so this order matters. The empty array means no state such as
    // maximized or activated.
    xdg_toplevel_send_configure(toplevel, options->toplevelWidth, options->toplevelHeight, &states);
    wl_array_release(&states);
    const uint32_t serial = nextSerial(resource);
    serials.sent.push_back(serial);
    xdg_surface_send_configure(resource, serial);
    record("configure role=toplevel serial=%u size=%dx%d", serial, options->toplevelWidth,
           options->toplevelHeight);
  }
};

// Serves both xdg_surface and xdg_toplevel resources, as both carry the XdgSurface as user data.
// For a toplevel it is null once setToplevel has unlinked it, hence the checks in the toplevel's
// requests.
XdgSurface* xdgOf(wl_resource* resource) {
  return static_cast<XdgSurface*>(wl_resource_get_user_data(resource));
}

void setString(wl_client*, wl_resource*, const char*) {}

const struct xdg_toplevel_interface kToplevel {
  .destroy = destroyRequest, .set_parent = [](wl_client*, wl_resource*, wl_resource*) {},
  .set_title = setString, .set_app_id = setString,
  .show_window_menu = [](wl_client*, wl_resource*, wl_resource*, uint32_t, int32_t, int32_t) {},
  .move = [](wl_client*, wl_resource*, wl_resource*, uint32_t) {},
  .resize = [](wl_client*, wl_resource*, wl_resource*, uint32_t, uint32_t) {},
  .set_max_size =
      [](wl_client*, wl_resource* r, int32_t width, int32_t height) {
        if (XdgSurface* xdg = xdgOf(r))
          xdg->maxWidth = width, xdg->maxHeight = height;
      },
  .set_min_size =
      [](wl_client*, wl_resource* r, int32_t width, int32_t height) {
        if (XdgSurface* xdg = xdgOf(r))
          xdg->minWidth = width, xdg->minHeight = height;
      },
  .set_maximized = noRequest, .unset_maximized = noRequest,
  .set_fullscreen = [](wl_client*, wl_resource*, wl_resource*) {}, .unset_fullscreen = noRequest,
  .set_minimized = noRequest,
};

const struct xdg_surface_interface kXdgSurface {
  .destroy = destroyRequest,
  .get_toplevel =
      [](wl_client* client, wl_resource* r, uint32_t id) {
        wl_resource* toplevel =
            wl_resource_create(client, &xdg_toplevel_interface, wl_resource_get_version(r), id);
        // The toplevel borrows the XdgSurface and does not delete it; its handler just unlinks the
        // two.
        wl_resource_set_implementation(toplevel, &kToplevel, xdgOf(r), [](wl_resource* gone) {
          if (XdgSurface* xdg = xdgOf(gone))
            xdg->setToplevel(nullptr);
        });
        xdgOf(r)->setToplevel(toplevel);
      },
  .get_popup = [](wl_client* client, wl_resource*, uint32_t, wl_resource*,
                  wl_resource*) { unsupported(client, "popups"); },
  .set_window_geometry = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
  .ack_configure = [](wl_client*, wl_resource* r, uint32_t serial) {
    if (!xdgOf(r)->serials.take(serial)) {
      wl_resource_post_error(r, XDG_SURFACE_ERROR_INVALID_SERIAL,
                             "no configure was sent with serial %u", serial);
      return;
    }
    record("ack role=toplevel serial=%u", serial);
  },
};

const struct xdg_wm_base_interface kWmBase {
  .destroy = destroyRequest,
  .create_positioner = [](wl_client* client, wl_resource*,
                          uint32_t) { unsupported(client, "positioners"); },
  .get_xdg_surface =
      [](wl_client* client, wl_resource* base, uint32_t id, wl_resource* surface) {
        wl_resource* resource =
            wl_resource_create(client, &xdg_surface_interface, wl_resource_get_version(base), id);
        auto* role = new XdgSurface(resource);
        // As for layer surfaces, a refused role is deleted by hand, because the destroy handler
        // that would do it is not set yet.
        if (!giveRole(surfaceOf(surface), "toplevel", role, base, XDG_WM_BASE_ERROR_ROLE)) {
          delete role;
          wl_resource_destroy(resource);
          return;
        }
        wl_resource_set_implementation(resource, &kXdgSurface, role, [](wl_resource* r) {
          dropRole(xdgOf(r));
          delete xdgOf(r);
        });
      },
  .pong = [](wl_client*, wl_resource*, uint32_t) {},
};

}  // namespace

void addShellGlobals(wl_display* display, const Options& given) {
  // Kept as a pointer that configure() reads for the sizes, so the options must outlive the
  // clients' surfaces.
  options = &given;
  addPlainGlobal(display, xdg_wm_base_interface, 5, &kWmBase);
  if (given.layerShell)
    addPlainGlobal(display, zwlr_layer_shell_v1_interface, 4, &kLayerShell);
}

std::string closeRoles() {
  if (layers.empty() && toplevels.empty())
    return "no layer surface or toplevel to close";
  // This sends the events and changes nothing else: the objects stay on their lists until the
  // client destroys them, so a repeated command sends the events again.
  for (LayerSurface* layer : layers) zwlr_layer_surface_v1_send_closed(layer->resource);
  for (XdgSurface* xdg : toplevels) xdg_toplevel_send_close(xdg->toplevel);
  return "";
}

}  // namespace scripted
