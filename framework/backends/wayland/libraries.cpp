#include "framework/backends/wayland/libraries.h"

#include <string>

#include "framework/backends/wayland/client_library.h"
#include "framework/backends/wayland/cursor_library.h"
#include "framework/backends/wayland/xkb_library.h"
#include "framework/services/unix/shared_library.h"

namespace gui::backends::wayland {

ClientFunctions waylandClient{};
XkbFunctions xkbCommon{};
CursorFunctions waylandCursor{};

namespace {

using services::unix::SharedLibrary;

// Looks a library's functions up one after another into a table, keeping
// the first that is missing.
class Lookup {
 public:
  explicit Lookup(const SharedLibrary& library) : library_(library) {}

  template <class Function>
  void find(Function& function, const char* name) {
    if (failure_.empty())
      failure_ = library_.find(function, name);
  }

  const std::string& failure() const { return failure_; }

 private:
  const SharedLibrary& library_;
  std::string failure_;
};

// Opens `library` and `find` looks up its functions into `table`: empty, or
// why it cannot serve (then it is left closed and `table` as it was).
template <class Table>
std::string load(SharedLibrary& library, Table& table, void (*find)(Lookup&, Table&)) {
  if (std::string failure = library.open(SharedLibrary::Binding::now); !failure.empty())
    return failure;
  Table found{};
  Lookup lookup(library);
  find(lookup, found);
  if (!lookup.failure().empty()) {
    library.close();
    return lookup.failure();
  }
  table = found;
  return {};
}

template <class Table>
void unload(SharedLibrary& library, Table& table) {
  library.close();
  table = {};
}

// Never closed at exit: the program may end inside a call into one.
SharedLibrary client("libwayland-client.so.0");
SharedLibrary xkb("libxkbcommon.so.0");
// It needs libwayland-client, loaded before it.
SharedLibrary cursor("libwayland-cursor.so.0");

void findClientFunctions(Lookup& library, ClientFunctions& f) {
  library.find(f.display_connect, "wl_display_connect");
  library.find(f.display_disconnect, "wl_display_disconnect");
  library.find(f.display_get_fd, "wl_display_get_fd");
  library.find(f.display_get_error, "wl_display_get_error");
  library.find(f.display_get_protocol_error, "wl_display_get_protocol_error");
  library.find(f.display_flush, "wl_display_flush");
  library.find(f.display_roundtrip, "wl_display_roundtrip");
  library.find(f.display_prepare_read, "wl_display_prepare_read");
  library.find(f.display_read_events, "wl_display_read_events");
  library.find(f.display_cancel_read, "wl_display_cancel_read");
  library.find(f.display_dispatch_pending, "wl_display_dispatch_pending");
  library.find(f.log_set_handler_client, "wl_log_set_handler_client");
  library.find(f.proxy_marshal_flags, "wl_proxy_marshal_flags");
  library.find(f.proxy_add_listener, "wl_proxy_add_listener");
  library.find(f.proxy_destroy, "wl_proxy_destroy");
  library.find(f.proxy_get_version, "wl_proxy_get_version");
  library.find(f.proxy_set_user_data, "wl_proxy_set_user_data");
  library.find(f.proxy_get_user_data, "wl_proxy_get_user_data");
}

void findXkbFunctions(Lookup& library, XkbFunctions& f) {
  library.find(f.context_new, "xkb_context_new");
  library.find(f.context_unref, "xkb_context_unref");
  library.find(f.keymap_new_from_buffer, "xkb_keymap_new_from_buffer");
  library.find(f.keymap_unref, "xkb_keymap_unref");
  library.find(f.keymap_key_repeats, "xkb_keymap_key_repeats");
  library.find(f.state_new, "xkb_state_new");
  library.find(f.state_unref, "xkb_state_unref");
  library.find(f.state_update_mask, "xkb_state_update_mask");
  library.find(f.state_key_get_one_sym, "xkb_state_key_get_one_sym");
  library.find(f.state_mod_name_is_active, "xkb_state_mod_name_is_active");
}

void findCursorFunctions(Lookup& library, CursorFunctions& f) {
  library.find(f.cursor_theme_load, "wl_cursor_theme_load");
  library.find(f.cursor_theme_destroy, "wl_cursor_theme_destroy");
  library.find(f.cursor_theme_get_cursor, "wl_cursor_theme_get_cursor");
  library.find(f.cursor_image_get_buffer, "wl_cursor_image_get_buffer");
}

}  // namespace

std::string loadLibraries() {
  if (client.isOpen())
    return {};
  std::string reason = load(client, waylandClient, findClientFunctions);
  if (reason.empty()) {
    reason = load(xkb, xkbCommon, findXkbFunctions);
    if (!reason.empty())
      unload(client, waylandClient);
  }
  return reason;
}

bool loadCursorLibrary() {
  return cursor.isOpen() || load(cursor, waylandCursor, findCursorFunctions).empty();
}

void unloadLibraries() {
  unload(cursor, waylandCursor);
  unload(xkb, xkbCommon);
  unload(client, waylandClient);
}

}  // namespace gui::backends::wayland
