// The seat: its pointer and keyboard, taken and let go as the compositor
// says the seat gains or loses them (a device plugged in or out, a virtual
// one made or ended), and their events routed to our surfaces.
#pragma once

#include "framework/backends/wayland/client_library.h"
#include "framework/backends/wayland/xkb_library.h"

#include <functional>
#include <memory>

#include "framework/backends/wayland/cursor.h"
#include "framework/backends/wayland/input_target.h"
#include "framework/backends/wayland/keyboard.h"

namespace gui::backends::wayland {

class Seat {
 public:
  // `scale` gives the output scale the cursor is drawn at.
  Seat(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, std::function<int()> scale);
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  // When the held key repeats next (negative: none), and the repeats due.
  double nextRepeat() const { return keyboard_ ? keyboard_->nextRepeat() : -1; }
  void repeat(double now);
  // The target is going: no event reaches it any more.
  void forget(const InputTarget* target);

 private:
  static const wl_seat_listener kSeatListener;
  static const wl_pointer_listener kPointerListener;
  static void onCapabilities(void* data, wl_seat*, uint32_t capabilities);
  static void onName(void*, wl_seat*, const char*) {}
  static void onEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y);
  static void onLeave(void* data, wl_pointer*, uint32_t, wl_surface*);
  static void onMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y);
  static void onButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                       uint32_t state);
  static void onAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
  static void onFrame(void*, wl_pointer*) {}
  static void onAxisSource(void*, wl_pointer*, uint32_t) {}
  static void onAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  static void onAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
  static void onAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

  void releasePointer();

  wl_seat* seat_;
  Cursor cursor_;
  std::function<int()> scale_;
  xkb_context* xkb_;
  wl_pointer* pointer_ = nullptr;
  InputTarget* pointerFocus_ = nullptr;
  std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace gui::backends::wayland
