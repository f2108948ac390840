// One connection to the compositor: the globals the backend binds, the
// outputs and the seat it tracks, and the checks that turn a lost
// connection or a protocol error into one line and a PlatformError.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/backends/wayland/output.h"
#include "framework/backends/wayland/seat.h"
#include "framework/base/geometry.h"
#include "framework/platform/identity.h"

struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct wp_single_pixel_buffer_manager_v1;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zxdg_output_manager_v1;
struct zwlr_layer_shell_v1;

namespace gui::backends::wayland {

// What the backend uses of the compositor's globals; null where not offered.
struct Globals {
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale = nullptr;
  wp_single_pixel_buffer_manager_v1* singlePixel = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zxdg_decoration_manager_v1* decorations = nullptr;
  zxdg_output_manager_v1* outputManager = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
};

// A window, as the connection tells it what concerns every window.
class ConnectionClient {
 public:
  // The outputs changed: the primary's size or scale may be another.
  virtual void onOutputsChanged() = 0;
  // Events were dispatched: a buffer may have come back for a frame.
  virtual void flush() = 0;
  virtual double scale() const = 0;  // physical pixels per logical unit where it is
  // The primary output in physical pixels, as the window last followed it.
  virtual PixelRect display() const = 0;
  virtual bool shown() const = 0;  // configured and mapped
  // A frame is on its way and the compositor has not yet asked for the
  // next: drawing now would only be drawn over before it is seen.
  virtual bool framePending() const = 0;

 protected:
  ~ConnectionClient() = default;
};

class ReadySurface;

class Connection final : private OutputWatcher {
 public:
  // Connects where WAYLAND_DISPLAY says and binds the globals. Throws
  // PlatformError when there is no compositor there, or one without what
  // every window needs (compositor, subsurfaces, shm, viewporter, a shell).
  explicit Connection(const platform::ProgramIdentity& identity);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  wl_display* display() const { return display_; }
  const Globals& globals() const { return globals_; }
  const platform::ProgramIdentity& identity() const { return identity_; }
  Seat* seat() { return seat_.get(); }  // null on a compositor without one

  // The output at the desktop's origin, else the first; null before any.
  const Output* primary() const;
  // The surface made for the window shown first, until a window takes it;
  // null where the compositor offers no layer shell.
  ReadySurface* readySurface();
  // The windows, the first made first.
  const std::vector<ConnectionClient*>& clients() const { return clients_; }
  void add(ConnectionClient* client);
  void remove(ConnectionClient* client);
  void forgetInput(const InputTarget* target);

  // Reads what the socket has and dispatches it; false when nothing came
  // within `timeoutMs` (which waits for `fds` too, through `poll`).
  // `wait` is poll() on the socket's descriptor (the backend's, which
  // serves the accessibility bus meanwhile); true when it became readable.
  bool dispatch(int timeoutMs, const std::function<bool(int fd, int timeoutMs)>& wait);
  // Waits until the compositor has handled every request so far, and
  // dispatches what it sent meanwhile.
  void roundtrip();
  // Dispatches what the compositor has sent already, waiting for nothing
  // (and letting no window send a frame).
  void dispatchArrived();
  // Sends what is buffered, waiting while the socket is full, and lets every
  // window send a frame that was waiting.
  void flush();

 private:
  static const wl_registry_listener kRegistryListener;
  static void onGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                       uint32_t version);
  static void onGlobalRemove(void* data, wl_registry*, uint32_t name);
  static void onPing(void* data, xdg_wm_base* base, uint32_t serial);
  void bindSeat();
  void onOutputChanged() override;
  // True when anything was dispatched.
  bool readAndDispatch(const std::function<bool(int fd, bool queued)>& readable);
  // Throws PlatformError for the connection the compositor ended, naming
  // the object and error of a protocol error.
  [[noreturn]] void fail();

  platform::ProgramIdentity identity_;
  wl_display* display_;
  wl_registry* registry_ = nullptr;
  Globals globals_;
  std::unique_ptr<Seat> seat_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::unique_ptr<ReadySurface> ready_;  // kept while the connection lasts: it passes on events
  std::vector<ConnectionClient*> clients_;
  bool started_ = false;                     // the first globals are bound
  uint32_t seatName_ = 0, seatVersion_ = 0;  // the first seat, bound once the rest is
};

}  // namespace gui::backends::wayland
