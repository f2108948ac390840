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
#include "framework/backends/wayland/ready_surface.h"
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
  // other event comes, or a key repeats); when it was the compositor's
  // request, the animations tick at once (frameRequested). So the program
  // wakes once a frame, and draws no tick while the window is hidden and
  // asked for nothing.
  void waitEvents(double timeout) override {
    const bool framePending = anyFramePending();
    Seat* seat = connection_->seat();
    double wait = framePending ? -1 : timeout;
    if (const double repeat = seat ? seat->nextRepeat() : -1; repeat >= 0) {
      const double untilRepeat = std::max(repeat - now(), 0.0);
      wait = wait < 0 ? untilRepeat : std::min(wait, untilRepeat);
    }
    connection_->dispatch(toPollTimeout(wait), [this](int fd, int timeoutMs) {
      return accessibility_.waitReadable(fd, timeoutMs);
    });
    frameRequested_ = framePending && !anyFramePending();
    if (seat)
      seat->repeat(now());
    connection_->flush();
    if (accessibility_.waiting() && anyShown())
      accessibility_.start("");
  }

  bool frameRequested() override { return frameRequested_; }

  void setAccessibleTree(platform::AccessibleTree* tree) override { accessibility_.setTree(tree); }

  void reportError(const std::string& message) override {
    std::fprintf(stderr, "%s: %s\n", connection_->identity().name.c_str(), message.c_str());
  }

 private:
  bool anyFramePending() const {
    const auto& windows = connection_->clients();
    return std::any_of(windows.begin(), windows.end(), [](auto* w) { return w->framePending(); });
  }

  bool anyShown() const {
    const auto& windows = connection_->clients();
    return std::any_of(windows.begin(), windows.end(), [](auto* w) { return w->shown(); });
  }

  // The scale the first window will draw at: the ready surface's preferred
  // scale where one came, else the output's.
  double outputScale() const {
    if (ReadySurface* ready = connection_->readySurface(); ready && ready->preferredScale() > 0)
      return ready->preferredScale();
    const Output* primary = connection_->primary();
    return primary ? primary->scale() : 1.0;
  }

  std::shared_ptr<Connection> connection_;
  bool frameRequested_ = false;  // the last wait ended with the compositor asking for a frame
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
