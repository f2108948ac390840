// libwayland-cursor, loaded on the pointer's first entry, when the cursor
// theme is (libraries.h), and called through a table of its functions;
// cursor.cpp includes this in place of <wayland-cursor.h>.
#pragma once

#include <wayland-cursor.h>

namespace gui::backends::wayland {

// The functions the cursor calls, by their names without "wl_".
#define TESSARIL_WAYLAND_CURSOR_FUNCTIONS(S) \
  S(cursor_theme_load)                       \
  S(cursor_theme_destroy)                    \
  S(cursor_theme_get_cursor)                 \
  S(cursor_image_get_buffer)

struct CursorFunctions {
#define TESSARIL_FIELD(name) decltype(&::wl_##name) name;
  TESSARIL_WAYLAND_CURSOR_FUNCTIONS(TESSARIL_FIELD)
#undef TESSARIL_FIELD
};

extern CursorFunctions waylandCursor;

}  // namespace gui::backends::wayland

#define wl_cursor_theme_load ::gui::backends::wayland::waylandCursor.cursor_theme_load
#define wl_cursor_theme_destroy ::gui::backends::wayland::waylandCursor.cursor_theme_destroy
#define wl_cursor_theme_get_cursor ::gui::backends::wayland::waylandCursor.cursor_theme_get_cursor
#define wl_cursor_image_get_buffer ::gui::backends::wayland::waylandCursor.cursor_image_get_buffer
