/*
 * Connects to the compositor, binds the globals the backend uses, and moves requests and events
 * over the socket. The constructor makes one round trip to learn the globals, builds the seat, the
 * outputs' descriptions and the ready surface from them, and makes a second to get their first
 * events. From then on dispatch() sends what is queued, waits, runs the listeners and lets the
 * clients flush. Once connected, a failed read, dispatch or flush ends in fail(), which throws.
 */
#include "framework/backends/wayland/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-v1-client-protocol.h"
#include "framework/backends/wayland/ready_surface.h"
#include "framework/base/errors.h"
#include "layer-shell-client-protocol.h"
#include "single-pixel-buffer-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace gui::backends::wayland {
namespace {

// The version bound is the lower of the two: offered 6 and wanted 4 gives 4, offered 3 gives 3.
// Binding more than is offered is a protocol error, and a version above the wanted one could bring
// events the listeners have no handler for.
template <class T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered,
        uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// libwayland describes a protocol error in its log, with the compositor's
// text; the last line is kept for the one line the program ends with,
// instead of going to stderr beside it. The log is libwayland's, for the
// whole process.
std::string& lastLogLine() {
  static std::string line;
  return line;
}

void keepLogLine(const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string& line = lastLogLine();
  line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
}

std::string socketName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name ? name : "";
}

}  // namespace

const wl_registry_listener Connection::kRegistryListener{onGlobal, onGlobalRemove};

// The log handler is set before connecting, within the initialiser itself, so that what libwayland
// logs about a failed connection is caught as well.
Connection::Connection(const platform::ProgramIdentity& identity)
    : identity_(identity),
      display_((wl_log_set_handler_client(keepLogLine), wl_display_connect(nullptr))) {
  if (!display_) {
    throw PlatformError("cannot connect to the Wayland compositor at \"" + socketName() +
                        "\": " + std::strerror(errno));
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  if (wl_display_roundtrip(display_) < 0)
    fail();
  const Globals& g = globals_;
  // These five are required, and the first one missing is named. The other globals may stay null.
  const char* missing = !g.compositor      ? "wl_compositor"
                        : !g.subcompositor ? "wl_subcompositor"
                        : !g.shm           ? "wl_shm"
                        : !g.viewporter    ? "wp_viewporter"
                        : !g.wmBase        ? "xdg_wm_base"
                                           : nullptr;
  if (missing) {
    // A constructor that throws gets no destructor call, so the display is closed here.
    wl_display_disconnect(display_);
    throw PlatformError(std::string("the Wayland compositor offers no ") + missing);
  }
  // Globals are announced in no fixed order, so the seat, which needs the compositor and shm, and
  // the outputs' descriptions, which need the output manager, wait until the round trip has
  // brought them all.
  bindSeat();
  for (auto& output : outputs_) {
    if (g.outputManager)
      output->describeWith(g.outputManager);
  }
  if (g.layerShell && !outputs_.empty()) {
    ready_ = std::make_unique<ReadySurface>(g.compositor, g.layerShell, g.fractionalScale,
                                            outputs_.front()->handle(), identity_.name.c_str());
  }
  // Set before the round trip: an output announced during it has missed the loop above and is
  // described by onGlobal() instead.
  started_ = true;
  // The outputs' and the seat's first descriptions, and the ready surface's
  // first configure.
  if (wl_display_roundtrip(display_) < 0)
    fail();
}

// Objects made from the globals go before the globals, and those before the display. The flush
// sends the destroy requests still queued, which disconnecting would drop.
Connection::~Connection() {
  ready_.reset();
  seat_.reset();
  outputs_.clear();
  const Globals& g = globals_;
  if (g.layerShell)
    zwlr_layer_shell_v1_destroy(g.layerShell);
  if (g.outputManager)
    zxdg_output_manager_v1_destroy(g.outputManager);
  if (g.decorations)
    zxdg_decoration_manager_v1_destroy(g.decorations);
  if (g.singlePixel)
    wp_single_pixel_buffer_manager_v1_destroy(g.singlePixel);
  if (g.fractionalScale)
    wp_fractional_scale_manager_v1_destroy(g.fractionalScale);
  if (g.wmBase)
    xdg_wm_base_destroy(g.wmBase);
  if (g.viewporter)
    wp_viewporter_destroy(g.viewporter);
  if (g.shm)
    wl_shm_destroy(g.shm);
  if (g.subcompositor)
    wl_subcompositor_destroy(g.subcompositor);
  if (g.compositor)
    wl_compositor_destroy(g.compositor);
  wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void Connection::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
  auto& c = *static_cast<Connection*>(data);
  Globals& g = c.globals_;
  const auto is = [interface](const wl_interface& i) {
    return std::strcmp(interface, i.name) == 0;
  };
  if (is(wl_compositor_interface)) {
    g.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
  } else if (is(wl_subcompositor_interface)) {
    g.subcompositor =
        bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
  } else if (is(wl_shm_interface)) {
    g.shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (is(wp_viewporter_interface)) {
    g.viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (is(wp_fractional_scale_manager_v1_interface)) {
    g.fractionalScale = bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (is(wp_single_pixel_buffer_manager_v1_interface)) {
    g.singlePixel = bind<wp_single_pixel_buffer_manager_v1>(
        registry, name, wp_single_pixel_buffer_manager_v1_interface, version, 1);
  } else if (is(xdg_wm_base_interface)) {
    g.wmBase = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 5);
    // Static because libwayland keeps the pointer and does not copy the listener.
    static const xdg_wm_base_listener listener{onPing};
    xdg_wm_base_add_listener(g.wmBase, &listener, &c);
  } else if (is(zxdg_decoration_manager_v1_interface)) {
    g.decorations = bind<zxdg_decoration_manager_v1>(
        registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (is(zxdg_output_manager_v1_interface)) {
    g.outputManager =
        bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 3);
  } else if (is(zwlr_layer_shell_v1_interface)) {
    g.layerShell =
        bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 4);
  } else if (is(wl_output_interface)) {
    c.outputs_.push_back(
        std::make_unique<Output>(bind<wl_output>(registry, name, wl_output_interface, version, 4),
                                 name, static_cast<OutputWatcher&>(c)));
    if (c.started_ && g.outputManager)  // one plugged in while the program runs
      c.outputs_.back()->describeWith(g.outputManager);
  } else if (is(wl_seat_interface) && c.seatName_ == 0) {
    // Only the first seat is taken, and only noted here for bindSeat(); zero means none seen yet.
    c.seatName_ = name;
    c.seatVersion_ = version;
  }
}

void Connection::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto& c = *static_cast<Connection*>(data);
  const auto gone = std::remove_if(c.outputs_.begin(), c.outputs_.end(),
                                   [name](const auto& output) { return output->name() == name; });
  if (gone == c.outputs_.end())
    return;
  // Erased before the clients are told, so that none of them can pick the output that is gone.
  c.outputs_.erase(gone, c.outputs_.end());
  c.onOutputChanged();
}

void Connection::onPing(void*, xdg_wm_base* base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

void Connection::bindSeat() {
  if (seatName_ == 0)
    return;
  // The scale is looked up at each call, so the seat follows outputs that come, go or change; it
  // is 1 when there is no output.
  seat_ = std::make_unique<Seat>(
      bind<wl_seat>(registry_, seatName_, wl_seat_interface, seatVersion_, 7), globals_.compositor,
      globals_.shm, [this] {
        const Output* output = primary();
        return output ? output->scale() : 1;
      });
}

// With outputs at (1920, 0) and (0, 0) the second is primary. One not yet described is not taken
// to lie at the origin; when none does, the first in the list serves, and the result is null only
// without outputs.
const Output* Connection::primary() const {
  for (const auto& output : outputs_) {
    const LogicalRect area = output->logical();
    if (output->described() && area.x == 0 && area.y == 0)
      return output.get();
  }
  return outputs_.empty() ? nullptr : outputs_.front().get();
}

// Null once the surface has been taken, though ready_ keeps the object until the connection goes.
ReadySurface* Connection::readySurface() {
  return ready_ && !ready_->taken() ? ready_.get() : nullptr;
}

// The list holds plain pointers and does not own the clients: each must be removed before it is
// destroyed, or the loops over the list would call into a dead object.
void Connection::add(ConnectionClient* client) {
  clients_.push_back(client);
}

void Connection::remove(ConnectionClient* client) {
  std::erase(clients_, client);
}

void Connection::forgetInput(const InputTarget* target) {
  if (seat_)
    seat_->forget(target);
}

void Connection::onOutputChanged() {
  for (ConnectionClient* client : clients_) client->onOutputsChanged();
}

bool Connection::dispatch(int timeoutMs, const std::function<bool(int fd, int timeoutMs)>& wait) {
  // The flush comes before the wait, as the compositor cannot answer requests it has not received.
  // If queued events have just been run, the wait is cut to 0, so a timeout of 500 does not hold
  // up their results.
  const bool dispatched = readAndDispatch([&](int fd, bool queued) {
    flush();
    return wait(fd, queued ? 0 : timeoutMs);
  });
  if (dispatched) {
    for (ConnectionClient* client : clients_) client->flush();
    flush();
  }
  return dispatched;
}

// libwayland's reading protocol: what is queued is dispatched first; then
// the socket is read if `readable` (given the descriptor, and whether
// anything was queued) says it may be, and what came is dispatched.
bool Connection::readAndDispatch(const std::function<bool(int fd, bool queued)>& readable) {
  bool queued = false;
  // Fails as long as events are queued. Once it succeeds, this thread has announced a read and
  // must either read or cancel, or other readers would block.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0)
      fail();
    queued = true;
  }
  bool canRead = false;
  try {
    canRead = readable(wl_display_get_fd(display_), queued);
  } catch (...) {
    wl_display_cancel_read(display_);  // the program ends; nothing else may read meanwhile
    throw;
  }
  if (!canRead)
    wl_display_cancel_read(display_);
  else if (wl_display_read_events(display_) < 0)
    fail();
  const int count = wl_display_dispatch_pending(display_);
  if (count < 0)
    fail();
  return queued || count > 0;
}

void Connection::roundtrip() {
  if (wl_display_roundtrip(display_) < 0)
    fail();
}

void Connection::dispatchArrived() {
  // Unlike dispatch(), this neither waits nor flushes. A closed socket also counts as readable, so
  // the read then fails and the loss is reported.
  readAndDispatch([](int fd, bool) {
    pollfd socket{fd, POLLIN, 0};
    return poll(&socket, 1, 0) > 0;
  });
}

void Connection::flush() {
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN)
      fail();
    // The socket is full: wait until the compositor has read some of it.
    pollfd socket{wl_display_get_fd(display_), POLLOUT, 0};
    // A signal only ends the wait early; the loop then tries the flush again.
    if (poll(&socket, 1, -1) < 0 && errno != EINTR)
      fail();
  }
}

void Connection::fail() {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    // Gives for instance "xdg_surface@12". A log line that starts with this is used whole;
    // otherwise the message ends in "xdg_surface@12: error 3".
    const std::string object =
        std::string(interface ? interface->name : "an object") + "@" + std::to_string(id);
    // The log's line names the object, the error and the compositor's words.
    const std::string& said = lastLogLine();
    throw PlatformError(
        "the Wayland compositor ended the connection for a protocol error: " +
        (said.rfind(object, 0) == 0 ? said : object + ": error " + std::to_string(code)));
  }
  throw PlatformError(std::string("the Wayland compositor closed the connection (") +
                      std::strerror(error ? error : errno) + ")");
}

}  // namespace gui::backends::wayland
