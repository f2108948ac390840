#include "framework/core/input_queue.h"

#include <utility>

namespace gui {

namespace {

// Storage kept between deliveries: more than any wait's worth of ordinary
// input, so that it is reused; a burst beyond it is given back afterwards.
constexpr size_t kKeptInputs = 256;

}  // namespace

void InputQueue::push(const Input& input) {
  if (input.kind == Kind::MouseMove && !pending_.empty() &&
      pending_.back().kind == Kind::MouseMove) {
    pending_.back() = input;
    return;
  }
  pending_.push_back(input);
}

void InputQueue::deliver() {
  if (pending_.empty())  // as after most waits of an animation
    return;
  std::swap(pending_, delivering_);
  for (const Input& input : delivering_) handOn(input);
  delivering_.clear();
  if (delivering_.capacity() > kKeptInputs)
    delivering_ = {};
}

void InputQueue::handOn(const Input& input) {
  switch (input.kind) {
    case Kind::MouseMove:
      return target_.onMouseMove(input.x, input.y);
    case Kind::MouseDown:
      return target_.onMouseDown(input.x, input.y);
    case Kind::MouseUp:
      return target_.onMouseUp(input.x, input.y);
    case Kind::MouseLeave:
      return target_.onMouseLeave();
    case Kind::Key:
      return target_.onKeyDown(input.key);
    case Kind::CloseRequest:
      return target_.onCloseRequest();
    case Kind::Resize:
      return target_.onResize(input.area.width, input.area.height);
    case Kind::Expose:
      return target_.onExpose(input.area);
    case Kind::Activate:
      return target_.onActivate(input.active);
    case Kind::ScaleChange:
      return target_.onScaleChange(input.x);
    case Kind::Call:
      return input.call();
  }
}

}  // namespace gui
