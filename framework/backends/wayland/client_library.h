// libwayland-client, loaded only when the Wayland backend is tried
// (libraries.h) and called through a table of its functions. Every file of
// the backend includes this in place of <wayland-client.h>: the macros
// below come before the protocols' headers, so their inline requests call
// through the table too, and the core protocol's interfaces are the
// program's own (generated from wayland.xml), so nothing of the library is
// needed before it is loaded.
#pragma once

#include <wayland-client-core.h>

namespace gui::backends::wayland {

// The functions the backend and the protocols' headers call, by their names
// without "wl_".
#define TESSARIL_WAYLAND_CLIENT_FUNCTIONS(S) \
  S(display_connect)                         \
  S(display_disconnect)                      \
  S(display_get_fd)                          \
  S(display_get_error)                       \
  S(display_get_protocol_error)              \
  S(display_flush)                           \
  S(display_roundtrip)                       \
  S(display_prepare_read)                    \
  S(display_read_events)                     \
  S(display_cancel_read)                     \
  S(display_dispatch_pending)                \
  S(log_set_handler_client)                  \
  S(proxy_marshal_flags)                     \
  S(proxy_add_listener)                      \
  S(proxy_destroy)                           \
  S(proxy_get_version)                       \
  S(proxy_set_user_data)                     \
  S(proxy_get_user_data)

struct ClientFunctions {
#define TESSARIL_FIELD(name) decltype(&::wl_##name) name;
  TESSARIL_WAYLAND_CLIENT_FUNCTIONS(TESSARIL_FIELD)
#undef TESSARIL_FIELD
};

extern ClientFunctions waylandClient;

}  // namespace gui::backends::wayland

#define wl_display_connect ::gui::backends::wayland::waylandClient.display_connect
#define wl_display_disconnect ::gui::backends::wayland::waylandClient.display_disconnect
#define wl_display_get_fd ::gui::backends::wayland::waylandClient.display_get_fd
#define wl_display_get_error ::gui::backends::wayland::waylandClient.display_get_error
#define wl_display_get_protocol_error \
  ::gui::backends::wayland::waylandClient.display_get_protocol_error
#define wl_display_flush ::gui::backends::wayland::waylandClient.display_flush
#define wl_display_roundtrip ::gui::backends::wayland::waylandClient.display_roundtrip
#define wl_display_prepare_read ::gui::backends::wayland::waylandClient.display_prepare_read
#define wl_display_read_events ::gui::backends::wayland::waylandClient.display_read_events
#define wl_display_cancel_read ::gui::backends::wayland::waylandClient.display_cancel_read
#define wl_display_dispatch_pending ::gui::backends::wayland::waylandClient.display_dispatch_pending
#define wl_log_set_handler_client ::gui::backends::wayland::waylandClient.log_set_handler_client
#define wl_proxy_marshal_flags ::gui::backends::wayland::waylandClient.proxy_marshal_flags
#define wl_proxy_add_listener ::gui::backends::wayland::waylandClient.proxy_add_listener
#define wl_proxy_destroy ::gui::backends::wayland::waylandClient.proxy_destroy
#define wl_proxy_get_version ::gui::backends::wayland::waylandClient.proxy_get_version
#define wl_proxy_set_user_data ::gui::backends::wayland::waylandClient.proxy_set_user_data
#define wl_proxy_get_user_data ::gui::backends::wayland::waylandClient.proxy_get_user_data

// The core protocol's header, generated from wayland.xml: its include guard
// keeps the installed copy, which <wayland-client.h> would bring in without
// the macros above, out of every file after this.
#include "wayland-client-protocol.h"
