/*
 * Turns the seat's keyboard events into key strokes for the focused window. The compositor's
 * keymap yields an xkb state, which modifier events keep current and press() reads to translate a
 * key. A press also arms the repeat, which a caller drives by waiting until nextRepeat() and
 * calling repeat(). Keys are dropped while there is no keymap state or no focus.
 */
#include "framework/backends/wayland/keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstring>

#include "framework/backends/wayland/clock.h"

namespace gui::backends::wayland {
namespace {

// evdev key codes are xkb's less 8.
constexpr uint32_t kEvdevOffset = 8;

// Shift+Tab usually arrives as ISO_Left_Tab; it counts as Tab here, since strokeOf() reports Shift
// separately.
Key keyOf(xkb_keysym_t symbol) {
  switch (symbol) {
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
    case XKB_KEY_KP_Tab:
      return Key::Tab;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
      return Key::Space;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return Key::Enter;
    case XKB_KEY_Escape:
      return Key::Escape;
    default:
      return Key::Other;
  }
}

}  // namespace

const wl_keyboard_listener Keyboard::kListener{onKeymap, onEnter,     onLeave,
                                               onKey,    onModifiers, onRepeatInfo};

Keyboard::Keyboard(wl_seat* seat, xkb_context* context)
    : keyboard_(wl_seat_get_keyboard(seat)), context_(context) {
  wl_keyboard_add_listener(keyboard_, &kListener, this);
}

Keyboard::~Keyboard() {
  releaseKeymap();
  if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
    wl_keyboard_release(keyboard_);
  else
    wl_keyboard_destroy(keyboard_);
}

void Keyboard::forget(const InputTarget* target) {
  // Only the focused target matters. Clearing it also ends its repeat, so repeat() cannot call a
  // window that is gone.
  if (focus_ == target) {
    focus_ = nullptr;
    repeatKey_ = 0;
  }
}

void Keyboard::releaseKeymap() {
  if (state_)
    xkb_state_unref(state_);
  if (keymap_)
    xkb_keymap_unref(keymap_);
  state_ = nullptr;
  keymap_ = nullptr;
  // The held key's code has meaning only in the keymap just dropped. Zero can stand for no key, as
  // codes from onKey() start at 8.
  repeatKey_ = 0;
}

// A new keymap can come at any time (another keyboard on the seat); one
// that cannot be read leaves the keyboard without keys until the next.
void Keyboard::onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto& keyboard = *static_cast<Keyboard*>(data);
  keyboard.releaseKeymap();
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text != MAP_FAILED) {
      // The text is bounded by the mapping's size, so parsing does not depend on a terminating
      // null being there.
      keyboard.keymap_ =
          xkb_keymap_new_from_buffer(keyboard.context_, static_cast<const char*>(text),
                                     strnlen(static_cast<const char*>(text), size),
                                     XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
      munmap(text, size);
    }
  }
  // The descriptor is ours once the event arrives, so it is closed on every path, including for a
  // format that is not read.
  close(fd);
  if (keyboard.keymap_)
    keyboard.state_ = xkb_state_new(keyboard.keymap_);
}

void Keyboard::onEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  auto& keyboard = *static_cast<Keyboard*>(data);
  keyboard.focus_ = InputTarget::of(surface);
  if (keyboard.focus_)
    keyboard.focus_->onKeyboardFocus(true);
}

void Keyboard::onLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
  auto& keyboard = *static_cast<Keyboard*>(data);
  if (keyboard.focus_)
    keyboard.focus_->onKeyboardFocus(false);
  keyboard.focus_ = nullptr;
  keyboard.repeatKey_ = 0;
}

void Keyboard::onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  auto& keyboard = *static_cast<Keyboard*>(data);
  // For example, Tab is 15 in evdev and 23 in xkb.
  const xkb_keycode_t code = key + kEvdevOffset;
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    keyboard.press(code);
  } else if (code == keyboard.repeatKey_) {
    // Releasing another key leaves the repeat of the one still held running.
    keyboard.repeatKey_ = 0;
  }
}

void Keyboard::press(xkb_keycode_t code) {
  if (!state_ || !focus_)
    return;
  focus_->onKey(strokeOf(code));
  // A key that does not repeat, such as a modifier, leaves an earlier key's repeat armed. The rate
  // check keeps repeat() from dividing by zero.
  if (rate_ > 0 && xkb_keymap_key_repeats(keymap_, code)) {
    repeatKey_ = code;
    nextRepeat_ = monotonicNow() + delay_;
  }
}

KeyStroke Keyboard::strokeOf(xkb_keycode_t code) const {
  // The call gives -1 for a modifier the keymap lacks, hence the comparison with 0.
  const bool shift =
      xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
  return {keyOf(xkb_state_key_get_one_sym(state_, code)), shift};
}

void Keyboard::repeat(double now) {
  // A stalled loop sends at most one repeat, not a burst.
  if (!repeatKey_ || !focus_ || !state_ || now < nextRepeat_)
    return;
  focus_->onKey(strokeOf(repeatKey_));
  // At 25 a second the step is 0.04 s: a repeat due at 10.00 and sent at 10.01 puts the next at
  // 10.04, but one sent at 10.50 puts it at 10.50, dropping those missed.
  nextRepeat_ = std::max(nextRepeat_ + 1.0 / rate_, now);
}

void Keyboard::onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                           uint32_t locked, uint32_t group) {
  auto& keyboard = *static_cast<Keyboard*>(data);
  if (keyboard.state_)
    xkb_state_update_mask(keyboard.state_, depressed, latched, locked, 0, 0, group);
}

void Keyboard::onRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  auto& keyboard = *static_cast<Keyboard*>(data);
  keyboard.rate_ = std::clamp(rate, 0, 1000);
  // The delay comes in milliseconds: 600 becomes 0.6 s.
  keyboard.delay_ = std::clamp(delay, 0, 10000) / 1000.0;
  if (keyboard.rate_ == 0)
    keyboard.repeatKey_ = 0;
}

}  // namespace gui::backends::wayland
