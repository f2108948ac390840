// The pointer's image over our surfaces: the theme's default arrow. The
// theme, and libwayland-cursor with it, is loaded on the first entry, not
// at start, where it would cost the first frame about 17 ms.
#pragma once

#include "framework/backends/wayland/client_library.h"

struct wl_cursor_theme;
struct wl_cursor_image;

namespace gui::backends::wayland {

class Cursor {
 public:
  Cursor(wl_compositor* compositor, wl_shm* shm) : compositor_(compositor), shm_(shm) {}
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // Shows the arrow for `pointer`, which entered with `serial`, at the
  // output scale `scale`.
  void show(wl_pointer* pointer, uint32_t serial, int scale);

 private:
  void load(int scale);

  wl_compositor* compositor_;
  wl_shm* shm_;
  wl_cursor_theme* theme_ = nullptr;
  wl_cursor_image* image_ = nullptr;
  int scale_ = 0;  // the theme's
  wl_surface* surface_ = nullptr;
};

}  // namespace gui::backends::wayland
