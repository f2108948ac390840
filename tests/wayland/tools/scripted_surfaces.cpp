// Surfaces and what they show: wl_compositor, wl_subcompositor, wp_viewporter
// and single-pixel buffers (shm is libwayland's own). Nothing is drawn; a
// commit is logged with the buffer it brought, the viewport and the role's
// state, the buffer it replaced is released at once (as a compositor that
// copies shm buffers does), and frame callbacks are answered 60 times a
// second unless held.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "scripted_compositor.h"
#include "single-pixel-buffer-v1-server-protocol.h"
#include "viewporter-server-protocol.h"

namespace scripted {

// A buffer a surface refers to, forgotten when the client destroys it.
class BufferSlot {
 public:
  BufferSlot() {
    gone_.notify = onGone;
    // An unused link points to itself, so set() and the destructor can remove it without asking
    // whether a buffer is held.
    wl_list_init(&gone_.link);
  }
  ~BufferSlot() { wl_list_remove(&gone_.link); }
  // The buffer's listener list holds the address of gone_, so a copied slot would corrupt that
  // list.
  BufferSlot(const BufferSlot&) = delete;
  BufferSlot& operator=(const BufferSlot&) = delete;

  wl_resource* get() const { return buffer_; }
  void set(wl_resource* buffer) {
    // Leaves the former buffer's list before joining another. The link is initialised again
    // because wl_list_remove does not leave it in a state that can be removed twice, and a null
    // buffer adds it to no list.
    wl_list_remove(&gone_.link);
    wl_list_init(&gone_.link);
    buffer_ = buffer;
    if (buffer)
      wl_resource_add_destroy_listener(buffer, &gone_);
  }

 private:
  static void onGone(wl_listener* listener, void*) {
    reinterpret_cast<BufferSlot*>(listener)->set(nullptr);  // gone_ comes first
  }

  // Must stay the first member: onGone casts the listener's address to the slot's.
  wl_listener gone_{};
  wl_resource* buffer_ = nullptr;
};

// A viewport's source rectangle (wl_fixed) and destination size; -1 unset.
struct ViewportState {
  // The raw value -1 is not a wl_fixed -1.0, which is -256. It cannot be mistaken for a real
  // rectangle, as set_source refuses negative positions and sizes.
  wl_fixed_t x = -1, y = -1, width = -1, height = -1;
  int destWidth = -1, destHeight = -1;
};

struct Surface {
  wl_resource* resource = nullptr;
  // The pointer itself is stored, so callers pass string literals. After a layer surface is
  // destroyed, its wl_surface can become a layer surface again but not a toplevel.
  const char* roleName = nullptr;  // kept once given, as the protocol says
  // Not owned: the role's resource deletes it, and dropRole clears this pointer first.
  Role* role = nullptr;
  BufferSlot pending, current;
  // Tells a commit that attached a null buffer, which takes the content away, from one that
  // attached nothing and keeps it.
  bool attached = false;
  wl_resource* viewport = nullptr;
  ViewportState pendingView, view;
  std::vector<wl_resource*> frames;  // asked for since the last commit
};

namespace {

struct PixelBuffer {
  uint32_t r, g, b, a;
};

std::vector<wl_resource*> dueFrames;  // committed, not yet answered
// Shared by all surfaces and fires once for each time it is armed.
wl_event_source* frameTimer = nullptr;
bool framesHeld = false;

constexpr int kFrameMs = 16;

uint32_t milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Cut to the 32 bits a callback's time has, so it wraps after about 49 days. 12 s and 345678901
  // ns give 12345.
  return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

int answerFrames(void*) {
  // The callbacks stay in dueFrames; holdFrames(false) arms the timer again for them.
  if (framesHeld)
    return 0;
  const uint32_t now = milliseconds();
  // The list is emptied before the loop because wl_resource_destroy runs frameGone, which erases
  // from dueFrames and would otherwise disturb the iteration.
  for (wl_resource* frame : std::exchange(dueFrames, {})) {
    wl_callback_send_done(frame, now);
    wl_resource_destroy(frame);
  }
  return 0;
}

void frameGone(wl_resource* frame) {
  // A callback is on its surface's list before the commit and on dueFrames after it. The commit
  // sets the user data to null, so a surface deleted in between is not touched here.
  std::erase(dueFrames, frame);
  if (auto* surface = static_cast<Surface*>(wl_resource_get_user_data(frame)))
    std::erase(surface->frames, frame);
}

const struct wl_buffer_interface kPixelBuffer { destroyRequest };

PixelBuffer* pixelBuffer(wl_resource* buffer) {
  // The address of kPixelBuffer tells these buffers from shm ones, whose user data is not a
  // PixelBuffer; the cast below depends on this check.
  if (!wl_resource_instance_of(buffer, &wl_buffer_interface, &kPixelBuffer))
    return nullptr;
  return static_cast<PixelBuffer*>(wl_resource_get_user_data(buffer));
}

// The buffer's size in pixels; 0 x 0 for none.
void sizeOf(wl_resource* buffer, int& width, int& height) {
  width = height = 0;
  if (!buffer)
    return;
  if (pixelBuffer(buffer)) {
    width = height = 1;
  } else if (wl_shm_buffer* shm = wl_shm_buffer_get(buffer)) {
    width = wl_shm_buffer_get_width(shm);
    height = wl_shm_buffer_get_height(shm);
  }
}

// "buffer=-" (none attached), "buffer=none" (taken away), else its kind,
// its size and the colour of its first pixel (straight from memory:
// premultiplied).
std::string describeBuffer(const Surface& s) {
  if (!s.attached)
    return "buffer=-";
  wl_resource* buffer = s.current.get();
  // Null also when the client destroyed the attached buffer before the commit, since the slot
  // clears itself.
  if (!buffer)
    return "buffer=none";
  char text[96];
  if (const PixelBuffer* pixel = pixelBuffer(buffer)) {
    // Channels use the full 32 bits, so the top byte is the 8-bit value: 0x80000000 is logged as
    // 128.
    std::snprintf(text, sizeof text, "buffer=pixel:1x1 rgba=%u,%u,%u,%u", pixel->r >> 24,
                  pixel->g >> 24, pixel->b >> 24, pixel->a >> 24);
  } else if (wl_shm_buffer* shm = wl_shm_buffer_get(buffer)) {
    // The memory belongs to the client, which may shrink the file behind it. Between begin and
    // end, libwayland handles the resulting SIGBUS instead of letting it end the compositor.
    wl_shm_buffer_begin_access(shm);
    // Read as one ARGB word with alpha in the top byte: 0x80402010 is logged as rgba=64,32,16,128.
    const uint32_t first = *static_cast<const uint32_t*>(wl_shm_buffer_get_data(shm));
    wl_shm_buffer_end_access(shm);
    std::snprintf(text, sizeof text, "buffer=shm:%dx%d rgba=%u,%u,%u,%u",
                  wl_shm_buffer_get_width(shm), wl_shm_buffer_get_height(shm), (first >> 16) & 0xff,
                  (first >> 8) & 0xff, first & 0xff, first >> 24);
  } else {
    return "buffer=other";
  }
  return text;
}

std::string describeViewport(const Surface& s) {
  if (!s.viewport)
    return "source=none dest=none";
  const ViewportState& v = s.view;
  char text[128];
  // n is the length of the source part, so that the destination is written right behind it.
  int n = v.width == -1 ? std::snprintf(text, sizeof text, "source=none")
                        : std::snprintf(text, sizeof text, "source=%g,%g,%g,%g",
                                        wl_fixed_to_double(v.x), wl_fixed_to_double(v.y),
                                        wl_fixed_to_double(v.width), wl_fixed_to_double(v.height));
  if (v.destWidth == -1)
    std::snprintf(text + n, sizeof text - size_t(n), " dest=none");
  else
    std::snprintf(text + n, sizeof text - size_t(n), " dest=%dx%d", v.destWidth, v.destHeight);
  return text;
}

// The source rectangle must lie inside the buffer.
bool sourceFits(Surface& s) {
  const ViewportState& v = s.view;
  int width, height;
  sizeOf(s.current.get(), width, height);
  // Without a source rectangle, or with no buffer of a known size, there is nothing to check.
  // Otherwise a buffer 100 wide with x 60 and width 50 fails, as 110 is more than 100.
  if (v.width == -1 || width == 0)
    return true;
  return wl_fixed_to_double(v.x) + wl_fixed_to_double(v.width) <= width &&
         wl_fixed_to_double(v.y) + wl_fixed_to_double(v.height) <= height;
}

// Applies the pending state, logs it, checks the viewport and then hands over to the role. The log
// line comes before any protocol error, so a refused commit can still be read in the log.
void commit(wl_client*, wl_resource* resource) {
  Surface& s = *surfaceOf(resource);
  if (s.attached) {
    wl_resource* old = s.current.get();
    // Attaching the same buffer again replaces nothing, so no release is sent for it.
    if (old && old != s.pending.get())
      wl_buffer_send_release(old);
    s.current.set(s.pending.get());
    // Together with the cleared attached flag, this lets a later commit without an attach keep the
    // current buffer.
    s.pending.set(nullptr);
  }
  s.view = s.pendingView;
  for (wl_resource* frame : std::exchange(s.frames, {})) {
    // From here on the callback belongs to dueFrames and may outlive the surface, so its link to
    // the surface is cut.
    wl_resource_set_user_data(frame, nullptr);
    dueFrames.push_back(frame);
  }
  // While frames are held, callbacks pile up in dueFrames and the timer is left alone.
  if (!dueFrames.empty() && !framesHeld)
    wl_event_source_timer_update(frameTimer, kFrameMs);
  record("commit role=%s %s %s %s", s.roleName ? s.roleName : "none", describeBuffer(s).c_str(),
         describeViewport(s).c_str(), s.role ? s.role->state().c_str() : "");
  // Cleared after describeBuffer has read it, with the old value kept for the role, which needs to
  // know whether this commit brought a buffer.
  const bool attached = std::exchange(s.attached, false);
  // Has to follow the update of both buffer and view, since either can make the rectangle stop
  // fitting. A misfit ends the commit before the role sends a configure.
  if (s.viewport && !sourceFits(s)) {
    wl_resource_post_error(s.viewport, WP_VIEWPORT_ERROR_OUT_OF_BUFFER,
                           "the source rectangle reaches outside the buffer");
    return;
  }
  if (s.role)
    s.role->committed(attached);
}

void attach(wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
  Surface& s = *surfaceOf(resource);
  s.pending.set(buffer);
  // Set for a null buffer too; commit() then takes the current one away.
  s.attached = true;
}

void frame(wl_client* client, wl_resource* resource, uint32_t id) {
  Surface& s = *surfaceOf(resource);
  wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
  // wl_callback has no requests, hence no implementation. The surface is the user data so that
  // frameGone can find the list to erase from.
  wl_resource_set_implementation(callback, nullptr, &s, frameGone);
  s.frames.push_back(callback);
}

void damage(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
void setRegion(wl_client*, wl_resource*, wl_resource*) {}
void setInt(wl_client*, wl_resource*, int32_t) {}

const struct wl_surface_interface kSurface {
  .destroy = destroyRequest, .attach = attach, .damage = damage, .frame = frame,
  .set_opaque_region = setRegion, .set_input_region = setRegion, .commit = commit,
  .set_buffer_transform = setInt, .set_buffer_scale = setInt, .damage_buffer = damage,
  .offset = [](wl_client*, wl_resource*, int32_t, int32_t) {},
};

// Cuts each pointer that leads back to the surface before deleting it: the role's, the viewport's
// and those of uncommitted callbacks. Role and viewport live on until their own resources go;
// callbacks already in dueFrames are still answered.
void surfaceGone(wl_resource* resource) {
  Surface* s = surfaceOf(resource);
  if (s->role)
    s->role->surface = nullptr;
  if (s->viewport)
    wl_resource_set_user_data(s->viewport, nullptr);
  for (wl_resource* frame : std::exchange(s->frames, {})) wl_resource_destroy(frame);
  delete s;
}

// A region's add and subtract take four integers like damage, so the same empty function serves
// them.
const struct wl_region_interface kRegion { destroyRequest, damage, damage };

const struct wl_compositor_interface kCompositor {
  .create_surface =
      [](wl_client* client, wl_resource* compositor, uint32_t id) {
        auto* s = new Surface;
        s->resource = wl_resource_create(client, &wl_surface_interface,
                                         wl_resource_get_version(compositor), id);
        wl_resource_set_implementation(s->resource, &kSurface, s, surfaceGone);
      },
  .create_region = [](wl_client* client, wl_resource*, uint32_t id) {
    wl_resource* region = wl_resource_create(client, &wl_region_interface, 1, id);
    wl_resource_set_implementation(region, &kRegion, nullptr, nullptr);
  },
};

// Subsurfaces: the position is logged with the commit, nothing else of
// them matters here.
class Subsurface final : public Role {
 public:
  std::string state() const override {
    return "position=" + std::to_string(x) + "," + std::to_string(y);
  }
  void committed(bool) override {}
  int x = 0, y = 0;
};

Subsurface* subsurfaceOf(wl_resource* resource) {
  return static_cast<Subsurface*>(wl_resource_get_user_data(resource));
}

const struct wl_subsurface_interface kSubsurface {
  .destroy = destroyRequest,
  .set_position =
      [](wl_client*, wl_resource* resource, int32_t x, int32_t y) {
        subsurfaceOf(resource)->x = x;
        subsurfaceOf(resource)->y = y;
      },
  .place_above = setRegion, .place_below = setRegion, .set_sync = noRequest,
  .set_desync = noRequest,
};

const struct wl_subcompositor_interface kSubcompositor {
  .destroy = destroyRequest,
  .get_subsurface = [](wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surface,
                       wl_resource* parent) {
    if (surface == parent) {
      wl_resource_post_error(resource, WL_SUBCOMPOSITOR_ERROR_BAD_SURFACE,
                             "a surface cannot be its own parent");
      return;
    }
    auto* role = new Subsurface;
    // The resource is created after the role is accepted, so a refusal has just the role to
    // delete.
    if (!giveRole(surfaceOf(surface), "subsurface", role, resource,
                  WL_SUBCOMPOSITOR_ERROR_BAD_SURFACE)) {
      delete role;
      return;
    }
    wl_resource* sub = wl_resource_create(client, &wl_subsurface_interface, 1, id);
    wl_resource_set_implementation(sub, &kSubsurface, role, [](wl_resource* r) {
      Subsurface* gone = subsurfaceOf(r);
      dropRole(gone);
      delete gone;
    });
  },
};

// Null once surfaceGone has run. Requests go through liveViewed, which reports that as an error;
// the destroy handler uses this directly, as destroying such a viewport is allowed.
Surface* viewedSurface(wl_resource* viewport) {
  return static_cast<Surface*>(wl_resource_get_user_data(viewport));
}

// Whether the viewport's surface is still there; a protocol error if not.
Surface* liveViewed(wl_resource* viewport) {
  Surface* s = viewedSurface(viewport);
  if (!s)
    wl_resource_post_error(viewport, WP_VIEWPORT_ERROR_NO_SURFACE, "the surface is gone");
  return s;
}

const struct wp_viewport_interface kViewport {
  .destroy = destroyRequest,
  .set_source =
      [](wl_client*, wl_resource* viewport, wl_fixed_t x, wl_fixed_t y, wl_fixed_t width,
         wl_fixed_t height) {
        Surface* s = liveViewed(viewport);
        if (!s)
          return;
        // The client unsets the source with four times -1.0, raw -256, which is stored as the raw
        // -1 that describeViewport and sourceFits look for. A mix such as x = -1.0 with a real
        // width is refused.
        const wl_fixed_t unset = wl_fixed_from_int(-1);
        const bool none = x == unset && y == unset && width == unset && height == unset;
        if (!none && (x < 0 || y < 0 || width <= 0 || height <= 0)) {
          wl_resource_post_error(viewport, WP_VIEWPORT_ERROR_BAD_VALUE, "bad source rectangle");
          return;
        }
        s->pendingView.x = none ? -1 : x;
        s->pendingView.y = none ? -1 : y;
        s->pendingView.width = none ? -1 : width;
        s->pendingView.height = none ? -1 : height;
      },
  .set_destination = [](wl_client*, wl_resource* viewport, int32_t width, int32_t height) {
    Surface* s = liveViewed(viewport);
    if (!s)
      return;
    const bool none = width == -1 && height == -1;
    if (!none && (width <= 0 || height <= 0)) {
      wl_resource_post_error(viewport, WP_VIEWPORT_ERROR_BAD_VALUE, "bad destination size");
      return;
    }
    // An unset destination arrives as plain integers -1, the very value ViewportState uses, so no
    // conversion is needed.
    s->pendingView.destWidth = width;
    s->pendingView.destHeight = height;
  },
};

const struct wp_viewporter_interface kViewporter {
  .destroy = destroyRequest,
  .get_viewport = [](wl_client* client, wl_resource* viewporter, uint32_t id,
                     wl_resource* surface) {
    Surface* s = surfaceOf(surface);
    if (s->viewport) {
      wl_resource_post_error(viewporter, WP_VIEWPORTER_ERROR_VIEWPORT_EXISTS,
                             "the surface has a viewport");
      return;
    }
    s->viewport = wl_resource_create(client, &wp_viewport_interface, 1, id);
    wl_resource_set_implementation(s->viewport, &kViewport, s, [](wl_resource* r) {
      if (Surface* viewed = viewedSurface(r)) {
        viewed->viewport = nullptr;
        // Only the pending view is reset, so the removal reaches the surface's state with its next
        // commit.
        viewed->pendingView = {};
      }
    });
  },
};

const struct wp_single_pixel_buffer_manager_v1_interface kSinglePixel {
  .destroy = destroyRequest,
  .create_u32_rgba_buffer = [](wl_client* client, wl_resource*, uint32_t id, uint32_t r, uint32_t g,
                               uint32_t b, uint32_t a) {
    wl_resource* buffer = wl_resource_create(client, &wl_buffer_interface, 1, id);
    // The resource owns the PixelBuffer. Its destroy handler gets at it through pixelBuffer(),
    // which works because the implementation set here is kPixelBuffer.
    wl_resource_set_implementation(buffer, &kPixelBuffer, new PixelBuffer{r, g, b, a},
                                   [](wl_resource* gone) { delete pixelBuffer(gone); });
  },
};

}  // namespace

Surface* surfaceOf(wl_resource* surface) {
  return static_cast<Surface*>(wl_resource_get_user_data(surface));
}

wl_resource* resourceOf(const Surface* surface) {
  return surface->resource;
}

bool hasBuffer(const Surface* surface) {
  // Looks at the committed buffer: one that is attached but not committed yet does not count.
  return surface->current.get() != nullptr;
}

bool giveRole(Surface* surface, const char* name, Role* role, wl_resource* resource,
              uint32_t error) {
  // Refused when a role object is still alive, even one of the same name, or when an earlier role
  // had another name. On refusal nothing is changed and the caller keeps ownership of the role.
  if (surface->role || (surface->roleName && std::strcmp(surface->roleName, name) != 0)) {
    wl_resource_post_error(resource, error, "the surface has another role");
    return false;
  }
  surface->roleName = name;
  surface->role = role;
  role->surface = surface;
  return true;
}

void dropRole(Role* role) {
  // The surface may have gone first, in which case surfaceGone has set the pointer to null.
  // roleName is left as it is.
  if (role->surface)
    role->surface->role = nullptr;
}

void addSurfaceGlobals(wl_display* display, const Options& options) {
  wl_display_init_shm(display);
  addPlainGlobal(display, wl_compositor_interface, 4, &kCompositor);
  addPlainGlobal(display, wl_subcompositor_interface, 1, &kSubcompositor);
  addPlainGlobal(display, wp_viewporter_interface, 1, &kViewporter);
  if (options.singlePixel)
    addPlainGlobal(display, wp_single_pixel_buffer_manager_v1_interface, 1, &kSinglePixel);
  // Created unarmed; commit() or holdFrames() sets the time.
  frameTimer = wl_event_loop_add_timer(wl_display_get_event_loop(display), answerFrames, nullptr);
}

void holdFrames(bool held) {
  framesHeld = held;
  if (!held && !dueFrames.empty())
    wl_event_source_timer_update(frameTimer, 1);
}

}  // namespace scripted
