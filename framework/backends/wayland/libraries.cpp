#include "framework/backends/wayland/libraries.h"

#include <dlfcn.h>

#include <string>

#include "framework/backends/wayland/client_library.h"
#include "framework/backends/wayland/cursor_library.h"
#include "framework/backends/wayland/xkb_library.h"

namespace gui::backends::wayland {

ClientFunctions waylandClient{};
XkbFunctions xkbCommon{};
CursorFunctions waylandCursor{};

namespace {

// A library loaded by its soname for as long as the backend may use it. It
// is never unloaded at exit: the program may end inside a call into it.
class Library {
 public:
  explicit Library(const char* soname) : soname_(soname) {}

  bool loaded() const { return handle_ != nullptr; }

  // Loads it, and `find` looks up its functions into `table`: empty, or why
  // it cannot serve (then it is left unloaded and `table` as it was).
  template <class Table>
  std::string load(Table& table, void (*find)(Library&, Table&)) {
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
      return std::string("cannot load ") + dlerror();
    Table found{};
    missing_.clear();
    find(*this, found);
    if (!missing_.empty()) {
      unload(found);
      return std::string(soname_) + " has no " + missing_;
    }
    table = found;
    return {};
  }

  // Looks up `name`, unless a function before it was missing.
  template <class Function>
  void find(Function& function, const char* name) {
    if (!missing_.empty())
      return;
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (!function)
      missing_ = name;
  }

  template <class Table>
  void unload(Table& table) {
    if (handle_)
      dlclose(handle_);
    handle_ = nullptr;
    table = {};
  }

 private:
  const char* soname_;
  void* handle_ = nullptr;
  std::string missing_;  // the first function not found
};

Library client("libwayland-client.so.0");
Library xkb("libxkbcommon.so.0");
// It needs libwayland-client, loaded before it.
Library cursor("libwayland-cursor.so.0");

void findClientFunctions(Library& library, ClientFunctions& f) {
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

void findXkbFunctions(Library& library, XkbFunctions& f) {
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

void findCursorFunctions(Library& library, CursorFunctions& f) {
  library.find(f.cursor_theme_load, "wl_cursor_theme_load");
  library.find(f.cursor_theme_destroy, "wl_cursor_theme_destroy");
  library.find(f.cursor_theme_get_cursor, "wl_cursor_theme_get_cursor");
  library.find(f.cursor_image_get_buffer, "wl_cursor_image_get_buffer");
}

}  // namespace

std::string loadLibraries() {
  if (client.loaded())
    return {};
  std::string reason = client.load(waylandClient, findClientFunctions);
  if (reason.empty()) {
    reason = xkb.load(xkbCommon, findXkbFunctions);
    if (!reason.empty())
      client.unload(waylandClient);
  }
  return reason;
}

bool loadCursorLibrary() {
  return cursor.loaded() || cursor.load(waylandCursor, findCursorFunctions).empty();
}

void unloadLibraries() {
  cursor.unload(waylandCursor);
  xkb.unload(xkbCommon);
  client.unload(waylandClient);
}

}  // namespace gui::backends::wayland
