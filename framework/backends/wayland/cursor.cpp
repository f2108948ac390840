/*
 * Draws the pointer's arrow on a surface of its own and hands that to the compositor. show() has
 * load() fetch the theme for the output's scale, then attaches the arrow's buffer and sets it
 * under the serial of the pointer's entry. Theme and surface are kept between calls, so a repeat
 * at the same scale loads nothing.
 */
#include "framework/backends/wayland/cursor.h"

#include "framework/backends/wayland/cursor_library.h"
#include "framework/backends/wayland/libraries.h"

namespace gui::backends::wayland {
namespace {

constexpr int kCursorSize = 24;  // logical pixels, the common default

}  // namespace

Cursor::~Cursor() {
  if (surface_)
    wl_surface_destroy(surface_);
  if (theme_)
    wl_cursor_theme_destroy(theme_);
}

void Cursor::load(int scale) {
  if (theme_ && scale == scale_)
    return;
  if (theme_)
    wl_cursor_theme_destroy(theme_);
  theme_ = nullptr;
  // The image belongs to the theme just destroyed, so it must go with it.
  image_ = nullptr;
  scale_ = scale;
  if (!loadCursorLibrary())
    return;
  // At scale 2 this asks for 48 pixels, which the buffer scale in show() turns back into 24
  // logical ones.
  theme_ = wl_cursor_theme_load(nullptr, kCursorSize * scale, shm_);
  if (!theme_)
    return;
  wl_cursor* arrow = wl_cursor_theme_get_cursor(theme_, "left_ptr");
  if (!arrow)
    arrow = wl_cursor_theme_get_cursor(theme_, "default");
  if (arrow && arrow->image_count > 0)
    image_ = arrow->images[0];
}

// Without a theme (none installed, or no libwayland-cursor) the compositor
// keeps the image it had.
void Cursor::show(wl_pointer* pointer, uint32_t serial, int scale) {
  load(scale);
  wl_buffer* buffer = image_ ? wl_cursor_image_get_buffer(image_) : nullptr;
  if (!buffer)
    return;
  if (!surface_)
    surface_ = wl_compositor_create_surface(compositor_);
  wl_surface_set_buffer_scale(surface_, scale);
  wl_surface_attach(surface_, buffer, 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, int32_t(image_->width), int32_t(image_->height));
  wl_surface_commit(surface_);
  wl_pointer_set_cursor(pointer, serial, surface_, int32_t(image_->hotspot_x) / scale,
                        int32_t(image_->hotspot_y) / scale);
}

}  // namespace gui::backends::wayland
