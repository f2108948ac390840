/*
 * Plays the part of a display: calls from the core are kept as state, many also as lines of a log,
 * repaints are drawn into a bitmap, and input goes straight to the window's listener. The caller
 * owns each window; the backend only points to the newest. Waits move a virtual clock and run
 * scheduled actions on the way; a paced backend also sleeps for real.
 */
#include "framework/backends/headless/backend.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>

#include "framework/base/errors.h"
#include "framework/render/software_presenter.h"

namespace gui::backends::headless {

HeadlessWindow::~HeadlessWindow() {
  // An older window may go after a newer one was made; the test keeps it from clearing the newer
  // one's pointer.
  if (backend_.window_ == this)
    backend_.window_ = nullptr;
}

void HeadlessWindow::log(std::string line) {
  calls_.push_back(std::move(line));
  if (onCall)
    onCall(calls_.back());
}

void HeadlessWindow::setCaption(const std::string& utf8) {
  caption_ = utf8;
  log("caption " + utf8);
}

void HeadlessWindow::setBounds(const PixelRect& b) {
  bounds_ = b;
  log("bounds " + std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.width) +
      " " + std::to_string(b.height));
}

void HeadlessWindow::resizedByUser(int width, int height) {
  bounds_.width = width;
  bounds_.height = height;
  listener_.onResize(width, height);
}

// Like a window manager, the screen gives a window the input focus as it
// shows it.
void HeadlessWindow::setVisible(bool visible) {
  visible_ = visible;
  log(visible ? "visible" : "hidden");
  listener_.onActivate(visible);
}

void HeadlessWindow::setTransparent(bool transparent) {
  transparent_ = transparent;
  log(transparent ? "transparent" : "opaque");
}

void HeadlessWindow::present(const DisplayList& list) {
  if (onPresent)
    onPresent(list);
  // A copy of another size starts again unpainted, so after a resize whatever the new list's area
  // leaves out stays at kUnpainted.
  if (screen_.width() != list.windowWidth || screen_.height() != list.windowHeight) {
    screen_ = Bitmap(list.windowWidth, list.windowHeight);
    for (int y = 0; y < screen_.height(); ++y)
      std::fill_n(screen_.row(y), screen_.width(), kUnpainted);
  }
  render::rasterise(list, screen_);
  presents_.push_back(list.area);
  if (presents_.size() > kPresentsKept)
    presents_.pop_front();
}

HeadlessBackend::HeadlessBackend(int width, int height, double scale)
    : metrics_{{0, 0, width, height}, scale} {}

std::unique_ptr<platform::NativeWindow> HeadlessBackend::createWindow(
    platform::WindowListener& listener) {
  auto window = std::make_unique<HeadlessWindow>(*this, listener);
  window_ = window.get();
  if (onWindowCreated)
    onWindowCreated(*window_);
  return window;
}

void HeadlessBackend::waitEvents(double timeout) {
  if (!scheduled_.empty()) {
    const auto next = scheduled_.begin();
    // A wait without end takes the next action however far off it is. With the clock at 1000, a
    // timeout of 0.5 and an action at 1000.2, the clock stops at 1000.2 and the wait returns
    // early.
    if (timeout < 0 || next->first <= clock_ + timeout) {
      clock_ = std::max(clock_, next->first);
      // Taken out of the schedule before it runs, so the action may schedule others or wait again
      // without meeting itself.
      const std::function<void()> action = std::move(next->second);
      scheduled_.erase(next);
      action();
      return;
    }
  }
  if (paced_)
    sleepFor(timeout);
  else if (timeout < 0)
    throw PlatformError("headless: waiting for an event that nothing will send");
  clock_ += std::max(timeout, 0.0);
}

void HeadlessBackend::sleepFor(double seconds) {
#ifdef _WIN32
  // Rounded up, so that 0.0004 s sleeps 1 ms rather than none; the cap keeps a long wait within
  // DWORD and apart from INFINITE.
  Sleep(seconds < 0 ? INFINITE : DWORD(std::min(std::ceil(seconds * 1000.0), 1e9)));
#else
  if (seconds < 0) {
    pause();
    return;
  }
  const double whole = std::floor(seconds);
  const timespec wait{time_t(whole), long((seconds - whole) * 1e9)};
  nanosleep(&wait, nullptr);
#endif
}

std::unique_ptr<platform::Backend> HeadlessBackend::create(const platform::ProgramIdentity&) {
  auto backend = std::make_unique<HeadlessBackend>(1920, 1080, 1.0);
  backend->paced_ = true;
  return backend;
}

void HeadlessBackend::at(double time, std::function<void()> action) {
  // Actions for the same time run in the order they were added, as a multimap keeps equal keys in
  // order of insertion.
  scheduled_.emplace(time, std::move(action));
}

HeadlessWindow& HeadlessBackend::liveWindow() const {
  if (!window_)
    throw PlatformError("headless: no window to send input to");
  return *window_;
}

void HeadlessBackend::resize(int width, int height) {
  liveWindow().resizedByUser(width, height);
}

void HeadlessBackend::changeScale(double scale) {
  if (scale == metrics_.scale)
    return;
  // Stored first, so that a listener asking for screen() already gets the new scale.
  metrics_.scale = scale;
  if (window_)
    window_->listener().onScaleChange(scale);
}

void HeadlessBackend::click(double x, double y) {
  platform::WindowListener& listener = liveWindow().listener();
  listener.onMouseMove(x, y);
  listener.onMouseDown(x, y);
  listener.onMouseUp(x, y);
}

void HeadlessBackend::activate(bool active) {
  window_->listener().onActivate(active);
}

void HeadlessBackend::key(const KeyStroke& stroke) {
  liveWindow().listener().onKeyDown(stroke);
}

}  // namespace gui::backends::headless
