// What a platform reports about a window, held until the run loop hands it
// on. Backends report input from inside Backend::waitEvents, some of it from
// the platform's own callbacks (a Win32 window procedure); queued, none of
// the core's work (handlers, closing, repainting) ever runs inside one, and
// nothing a handler does can pull a window out from under its backend.
#pragma once

#include <functional>
#include <vector>

#include "framework/base/geometry.h"
#include "framework/platform/backend.h"

namespace gui {

class InputQueue final : public platform::WindowListener {
 public:
  explicit InputQueue(platform::WindowListener& target) : target_(target) {}

  void onMouseMove(double x, double y) override { push({Kind::MouseMove, x, y}); }
  void onMouseDown(double x, double y) override { push({Kind::MouseDown, x, y}); }
  void onMouseUp(double x, double y) override { push({Kind::MouseUp, x, y}); }
  void onMouseLeave() override { push({Kind::MouseLeave}); }
  void onKeyDown(const KeyStroke& key) override { push({Kind::Key, 0, 0, {}, key}); }
  void onCloseRequest() override { push({Kind::CloseRequest}); }
  void onResize(int width, int height) override {
    push({Kind::Resize, 0, 0, {0, 0, width, height}});
  }
  void onExpose(const PixelRect& area) override { push({Kind::Expose, 0, 0, area}); }
  void onActivate(bool active) override {
    Input input{Kind::Activate};
    input.active = active;
    push(input);
  }
  void onScaleChange(double scale) override { push({Kind::ScaleChange, scale}); }

  // Work asked for on the user's behalf from inside the wait (an assistive
  // technology pressing a button), run in turn with the input.
  void post(std::function<void()> call) { push({Kind::Call, 0, 0, {}, {}, std::move(call)}); }

  // Hands everything queued to the target, oldest first. Motion is
  // coalesced, as an X server's motion compression would: of the moves in a
  // row only the last is handed on, so a pointer flood leaves one.
  void deliver();
  bool empty() const { return pending_.empty(); }

 private:
  enum class Kind {
    MouseMove,
    MouseDown,
    MouseUp,
    MouseLeave,
    Key,
    CloseRequest,
    Resize,
    Expose,
    Activate,
    ScaleChange,
    Call
  };
  struct Input {
    Kind kind;
    double x = 0, y = 0;  // ScaleChange: the scale in x
    PixelRect area;       // Expose: the area; Resize: the new size
    KeyStroke key;
    std::function<void()> call;
    bool active = false;  // Activate: gained the input focus, or lost it
  };
  void push(const Input& input);
  void handOn(const Input& input);

  platform::WindowListener& target_;
  std::vector<Input> pending_;
  std::vector<Input> delivering_;  // kept, so that delivery reuses its storage
};

}  // namespace gui
