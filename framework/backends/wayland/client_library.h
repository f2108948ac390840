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
struct ClientFunctions {
  decltype(&wl_display_connect) display_connect;
  decltype(&wl_display_disconnect) display_disconnect;
  decltype(&wl_display_get_fd) display_get_fd;
  decltype(&wl_display_get_error) display_get_error;
  decltype(&wl_display_get_protocol_error) display_get_protocol_error;
  decltype(&wl_display_flush) display_flush;
  decltype(&wl_display_roundtrip) display_roundtrip;
  decltype(&wl_display_prepare_read) display_prepare_read;
  decltype(&wl_display_read_events) display_read_events;
  decltype(&wl_display_cancel_read) display_cancel_read;
  decltype(&wl_display_dispatch_pending) display_dispatch_pending;
  decltype(&wl_log_set_handler_client) log_set_handler_client;
  decltype(&wl_proxy_marshal_flags) proxy_marshal_flags;
  decltype(&wl_proxy_add_listener) proxy_add_listener;
  decltype(&wl_proxy_destroy) proxy_destroy;
  decltype(&wl_proxy_get_version) proxy_get_version;
  decltype(&wl_proxy_set_user_data) proxy_set_user_data;
  decltype(&wl_proxy_get_user_data) proxy_get_user_data;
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
