// The seat's keyboard through xkbcommon: the compositor's keymap, the
// modifiers' state, and key repeat at the compositor's rate, which the
// backend runs (Wayland sends each press once).
#pragma once

#include "framework/backends/wayland/client_library.h"
#include "framework/backends/wayland/xkb_library.h"

#include <cstdint>

#include "framework/backends/wayland/input_target.h"

namespace gui::backends::wayland {

class Keyboard {
 public:
  Keyboard(wl_seat* seat, xkb_context* context);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Seconds on the monotonic clock when the held key repeats next, or a
  // negative value when none does.
  double nextRepeat() const { return repeatKey_ ? nextRepeat_ : -1; }
  // Sends the repeats due by `now`.
  void repeat(double now);
  // The target is going: no key reaches it any more.
  void forget(const InputTarget* target);

 private:
  static const wl_keyboard_listener kListener;
  static void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size);
  static void onEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*);
  static void onLeave(void* data, wl_keyboard*, uint32_t, wl_surface*);
  static void onKey(void* data, wl_keyboard*, uint32_t, uint32_t time, uint32_t key,
                    uint32_t state);
  static void onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                          uint32_t locked, uint32_t group);
  static void onRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay);

  void press(xkb_keycode_t code);
  KeyStroke strokeOf(xkb_keycode_t code) const;
  void releaseKeymap();

  wl_keyboard* keyboard_;
  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  InputTarget* focus_ = nullptr;
  int rate_ = 25;       // repeats a second; 0: none
  double delay_ = 0.6;  // seconds before the first
  xkb_keycode_t repeatKey_ = 0;
  double nextRepeat_ = 0;
};

}  // namespace gui::backends::wayland
