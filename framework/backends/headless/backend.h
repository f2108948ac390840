// A backend with no display, for tests. The test sets the screen's pixel size
// and scale, owns the clock, schedules what happens while the event loop
// waits (mouse input, close requests, checks), and reads what each window
// shows. Each presented repaint is rasterised into the window's screen copy
// within its area only, as on a real display, so a too-small repaint shows
// up there.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/backend.h"

namespace gui::backends::headless {

class HeadlessBackend;

class HeadlessWindow : public platform::NativeWindow {
 public:
  HeadlessWindow(HeadlessBackend& backend, platform::WindowListener& listener)
      : backend_(backend), listener_(listener) {}
  ~HeadlessWindow() override;

  void setCaption(const std::string& utf8) override;
  void setBounds(const PixelRect& bounds) override;
  void setVisible(bool visible) override;
  void setTransparent(bool transparent) override;
  void present(const DisplayList& list) override;
  void setIcon(const Bitmap& icon) override { icon_ = icon; }
  // Kept apart from the log of calls, which tests of the show sequence read
  // line by line.
  void setDecoration(const platform::Decoration& decoration) override { decoration_ = decoration; }

  const Bitmap& icon() const { return icon_; }
  platform::WindowListener& listener() { return listener_; }
  const std::string& caption() const { return caption_; }
  const PixelRect& bounds() const { return bounds_; }
  bool visible() const { return visible_; }
  bool transparent() const { return transparent_; }
  const platform::Decoration& decoration() const { return decoration_; }
  void resizedByUser(int width, int height);
  // What the window shows: every presented area, in order.
  const Bitmap& screen() const { return screen_; }
  // The most recent presented areas, oldest first; kept to a bounded number
  // so that long runs do not grow.
  const std::deque<PixelRect>& presents() const { return presents_; }
  static constexpr size_t kPresentsKept = 1024;
  // Every call the core made, in order ("bounds 0 0 1920 1030", ...).
  const std::vector<std::string>& calls() const { return calls_; }
  // Called after each call is logged, with its log line.
  std::function<void(const std::string&)> onCall;
  // Called with each repaint as it is presented, before it is rasterised.
  std::function<void(const DisplayList&)> onPresent;

  // A value no frame produces, so unpainted pixels are easy to find.
  static constexpr uint32_t kUnpainted = 0x12345678;

 private:
  void log(std::string line);

  HeadlessBackend& backend_;
  platform::WindowListener& listener_;
  std::string caption_;
  PixelRect bounds_;
  bool visible_ = false;
  bool transparent_ = false;
  platform::Decoration decoration_;
  Bitmap screen_;
  Bitmap icon_;
  std::deque<PixelRect> presents_;
  std::vector<std::string> calls_;
};

class HeadlessBackend : public platform::Backend {
 public:
  HeadlessBackend(int width, int height, double scale);
  // Run as the program's backend (by request only): nothing is scheduled,
  // so each wait takes its time on the real clock instead of racing through
  // the virtual one, and a wait without end waits until a signal ends it.
  static std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity);

  platform::ScreenMetrics screen() override { return metrics_; }
  std::unique_ptr<platform::NativeWindow> createWindow(platform::WindowListener& listener) override;
  double now() override { return clock_; }
  // Runs the next scheduled action if it falls within the timeout (moving
  // the clock to it), else moves the clock by the timeout. Waiting forever
  // with nothing scheduled would never end, so it throws instead.
  void waitEvents(double timeout) override;
  void reportError(const std::string& message) override { errors_.push_back(message); }

  void advance(double seconds) { clock_ += seconds; }
  // Runs `action` from inside the event loop once the clock reaches `time`.
  void at(double time, std::function<void()> action);
  // The most recently created window while it lives, or null.
  HeadlessWindow* window() const { return window_; }
  // Called with each window as it is created.
  std::function<void(HeadlessWindow&)> onWindowCreated;
  const std::vector<std::string>& errors() const { return errors_; }

  // Input to the most recent window, in physical pixels; throws when it is
  // gone.
  void click(double x, double y);
  void key(const KeyStroke& stroke);
  void key(Key key, bool shift = false) { this->key(KeyStroke{key, shift}); }
  // Another window took the input focus (false), or gave it back.
  void activate(bool active);
  // The user dragging the frame to this client size.
  void resize(int width, int height);
  // The display taking another scale, as the user may set it while the
  // program runs; the most recent window hears of it if it is a change.
  void changeScale(double scale);

 private:
  platform::ScreenMetrics metrics_;
  double clock_ = 1000.0;  // any start; animations must only use differences
  std::multimap<double, std::function<void()>> scheduled_;
  HeadlessWindow* window_ = nullptr;
  std::vector<std::string> errors_;
  bool paced_ = false;
  static void sleepFor(double seconds);
  HeadlessWindow& liveWindow() const;
  friend class HeadlessWindow;  // clears window_ as it goes
};

}  // namespace gui::backends::headless
