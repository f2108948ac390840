// What the seat tells the window under the pointer or with the keyboard
// focus. Positions are in the surface's logical coordinates, as the
// compositor gives them.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include "framework/base/keys.h"

namespace gui::backends::wayland {

class InputTarget {
 public:
  virtual void onPointerMotion(double x, double y) = 0;
  virtual void onPointerButton(bool pressed) = 0;  // the primary button
  virtual void onPointerLeave() = 0;
  virtual void onKey(const KeyStroke& press) = 0;
  // The keyboard entered the surface (it has the input focus) or left it.
  virtual void onKeyboardFocus(bool focused) = 0;

  // The target a surface of ours stands for, set on it by the window.
  static InputTarget* of(wl_surface* surface) {
    return surface ? static_cast<InputTarget*>(wl_surface_get_user_data(surface)) : nullptr;
  }

 protected:
  ~InputTarget() = default;
};

}  // namespace gui::backends::wayland
