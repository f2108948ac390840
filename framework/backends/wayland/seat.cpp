/*
 * Wayland delivers the seat's events to static callbacks whose data pointer is the Seat, so the
 * object has to outlive its proxies at one address. Capability events create or drop the pointer
 * and the keyboard. An enter event picks the target in pointerFocus_, and motion, button and leave
 * events go to it until it is cleared. Key events go through Keyboard, which works with the xkb
 * context held here.
 */
#include "framework/backends/wayland/seat.h"

#include <linux/input-event-codes.h>

#include <utility>

#include "framework/base/errors.h"

namespace gui::backends::wayland {

const wl_seat_listener Seat::kSeatListener{onCapabilities, onName};
const wl_pointer_listener Seat::kPointerListener{
    onEnter, onLeave,      onMotion,   onButton,       onAxis,
    onFrame, onAxisSource, onAxisStop, onAxisDiscrete, onAxisValue120};

Seat::Seat(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, std::function<int()> scale)
    : seat_(seat),
      cursor_(compositor, shm),
      scale_(std::move(scale)),
      xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  if (!xkb_)
    throw PlatformError("xkbcommon could not start");
  wl_seat_add_listener(seat_, &kSeatListener, this);
}

Seat::~Seat() {
  // Reset by hand because members are destroyed only after this body, when the context and seat
  // the keyboard was given would already be gone.
  keyboard_.reset();
  releasePointer();
  xkb_context_unref(xkb_);
  if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(seat_);
  else
    wl_seat_destroy(seat_);
}

void Seat::repeat(double now) {
  if (keyboard_)
    keyboard_->repeat(now);
}

void Seat::forget(const InputTarget* target) {
  // Cleared without onPointerLeave; pointer events are then dropped until the next enter.
  if (pointerFocus_ == target)
    pointerFocus_ = nullptr;
  if (keyboard_)
    keyboard_->forget(target);
}

void Seat::releasePointer() {
  if (!pointer_)
    return;
  // No leave event can arrive once the proxy is gone, so the target hears of it here.
  if (pointerFocus_)
    pointerFocus_->onPointerLeave();
  pointerFocus_ = nullptr;
  if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
    wl_pointer_release(pointer_);
  else
    wl_pointer_destroy(pointer_);
  pointer_ = nullptr;
}

void Seat::onCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  auto& seat = *static_cast<Seat*>(data);
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  // Each event carries the full current set, so a capability announced again keeps its existing
  // object.
  if (pointer && !seat.pointer_) {
    seat.pointer_ = wl_seat_get_pointer(seat.seat_);
    wl_pointer_add_listener(seat.pointer_, &kPointerListener, &seat);
  } else if (!pointer) {
    seat.releasePointer();
  }
  if (keyboard && !seat.keyboard_)
    seat.keyboard_ = std::make_unique<Keyboard>(seat.seat_, seat.xkb_);
  else if (!keyboard)
    seat.keyboard_.reset();
}

void Seat::onEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                   wl_fixed_t x, wl_fixed_t y) {
  auto& seat = *static_cast<Seat*>(data);
  seat.pointerFocus_ = InputTarget::of(surface);
  if (!seat.pointerFocus_)
    return;
  seat.cursor_.show(pointer, serial, seat.scale_());
  // The enter event carries the position, and no motion need follow it.
  seat.pointerFocus_->onPointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void Seat::onLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  auto& seat = *static_cast<Seat*>(data);
  if (seat.pointerFocus_)
    seat.pointerFocus_->onPointerLeave();
  seat.pointerFocus_ = nullptr;
}

void Seat::onMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto& seat = *static_cast<Seat*>(data);
  if (seat.pointerFocus_)
    seat.pointerFocus_->onPointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

void Seat::onButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  auto& seat = *static_cast<Seat*>(data);
  // Button events have no coordinates: the target relies on the last motion it was given.
  if (seat.pointerFocus_ && button == BTN_LEFT)
    seat.pointerFocus_->onPointerButton(state == WL_POINTER_BUTTON_STATE_PRESSED);
}

}  // namespace gui::backends::wayland
