// The Wayland backend: one connection, its windows, the clock, key repeat
// and the wait for events.
#include "framework/backends/wayland/backend.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/backends/wayland/clock.h"
#include "framework/backends/wayland/connection.h"
#include "framework/backends/wayland/libraries.h"
#include "framework/backends/wayland/window.h"
#include "framework/backends/wayland/x_server.h"
#include "framework/base/errors.h"
#include "framework/platform/accessibility_service.h"
#include "framework/services/unix/poll_timeout.h"

namespace gui::backends::wayland {
namespace {

using services::unix::toPollTimeout;

class WaylandBackend final : public platform::Backend {
 public:
  explicit WaylandBackend(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  // Once there is a window, the display as the window last followed it: a
  // change of scale is followed as on other platforms, as a change of the
  // display's logical size with its pixels as they were.
  platform::ScreenMetrics screen() override {
    const auto& windows = connection_->clients();
    if (!windows.empty() && !windows.front()->display().empty())
      return {windows.front()->display(), windows.front()->scale()};
    const double scale = outputScale();
    const Output* primary = connection_->primary();
    const LogicalRect area = primary ? primary->logical() : LogicalRect{};
    const auto physical = [scale](int v) { return std::max(int(std::lround(v * scale)), 1); };
    return {{0, 0, physical(area.width), physical(area.height)}, scale};
  }

  std::unique_ptr<platform::NativeWindow> createWindow(
      platform::WindowListener& listener) override {
    return std::make_unique<WaylandWindow>(connection_, listener);
  }

  double now() override { return monotonicNow(); }

  // Animation ticks are paced by the compositor: while a frame is on its
  // way, the wait lasts until the compositor asks for the next (or any
  // other event comes), so a tick is drawn once it can be shown, and none
  // while the window is hidden and asked for nothing.
  //
  // While the fade runs, the compositor asks for the next frame before the
  // next tick is due. Waking for that and then again for the tick would
  // wake the program twice a frame; so until the tick it sleeps without
  // watching the socket (the accessibility bus is still served), and then
  // reads what came meanwhile, without asking first whether it came. Input
  // waits at most that long: under a frame.
  void waitEvents(double timeout) override {
    const bool framePending = anyFramePending();
    Seat* seat = connection_->seat();
    const double repeat = seat ? seat->nextRepeat() : -1;
    const auto soonest = [&](double wait) {
      if (repeat < 0)
        return wait;
      const double untilRepeat = std::max(repeat - now(), 0.0);
      return wait < 0 ? untilRepeat : std::min(wait, untilRepeat);
    };
    const bool slept = framePending && timeout > 0;
    if (slept) {
      connection_->flush();
      waitReadable(-1, toPollTimeout(soonest(timeout)));
    }
    connection_->dispatch(
        toPollTimeout(soonest(framePending ? -1 : timeout)),
        [this](int fd, int timeoutMs) { return waitReadable(fd, timeoutMs); }, slept);
    if (seat)
      seat->repeat(now());
    connection_->flush();
    if (accessibility_.waiting() && anyShown())
      accessibility_.start("");
  }

  void setAccessibleTree(platform::AccessibleTree* tree) override { accessibility_.setTree(tree); }

  void reportError(const std::string& message) override {
    std::fprintf(stderr, "%s: %s\n", connection_->identity().name.c_str(), message.c_str());
  }

 private:
  bool waitReadable(int fd, int timeoutMs) { return accessibility_.waitReadable(fd, timeoutMs); }

  bool anyFramePending() const {
    const auto& windows = connection_->clients();
    return std::any_of(windows.begin(), windows.end(), [](auto* w) { return w->framePending(); });
  }

  bool anyShown() const {
    const auto& windows = connection_->clients();
    return std::any_of(windows.begin(), windows.end(), [](auto* w) { return w->shown(); });
  }

  double outputScale() const {
    const Output* primary = connection_->primary();
    return primary ? primary->scale() : 1.0;
  }

  std::shared_ptr<Connection> connection_;
  // Goes before the connection.
  platform::AccessibilityLink accessibility_{
      [this](const std::string& line) { reportError(line); }};
};

}  // namespace

// The libraries are loaded only where there is a compositor to try.
std::string unavailable() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display)
    return "WAYLAND_DISPLAY is not set";
  return loadLibraries();
}

// Without layer shell a window cannot sit at the origin; an X server can
// put it there. The backend tried next runs without this one's libraries:
// the connection is gone by the handler, and nothing else uses them.
std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity) {
  try {
    auto connection = std::make_shared<Connection>(identity);
    if (!connection->globals().layerShell && xServerReachable())
      throw PlatformError(
          "the compositor offers no layer shell, and the X server at DISPLAY can "
          "place the window");
    return std::make_unique<WaylandBackend>(std::move(connection));
  } catch (const PlatformError&) {
    unloadLibraries();
    throw;
  }
}

}  // namespace gui::backends::wayland
