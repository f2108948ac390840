#include "framework/backends/wayland/libraries.h"

#include <dlfcn.h>

#include "framework/backends/wayland/client_library.h"
#include "framework/backends/wayland/cursor_library.h"
#include "framework/backends/wayland/xkb_library.h"

namespace gui::backends::wayland {

ClientFunctions waylandClient{};
XkbFunctions xkbCommon{};
CursorFunctions waylandCursor{};

namespace {

// A library opened by its soname and the functions looked up in it; the
// first that fails is the reason kept. It is unloaded again unless kept.
class Library {
 public:
  explicit Library(const char* soname)
      : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_)
      reason_ = std::string("cannot load ") + dlerror();
  }
  ~Library() {
    if (handle_ && !kept_)
      dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  template <class Function>
  void find(Function& function, const char* name) {
    if (!reason_.empty())
      return;
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (!function)
      reason_ = std::string(soname_) + " has no " + name;
  }

  const std::string& reason() const { return reason_; }
  void keep() { kept_ = true; }  // for the rest of the process

 private:
  const char* soname_;
  void* handle_;
  std::string reason_;
  bool kept_ = false;
};

void findClientFunctions(Library& library) {
  ClientFunctions& f = waylandClient;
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

void findXkbFunctions(Library& library) {
  XkbFunctions& f = xkbCommon;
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

void findCursorFunctions(Library& library) {
  CursorFunctions& f = waylandCursor;
  library.find(f.cursor_theme_load, "wl_cursor_theme_load");
  library.find(f.cursor_theme_destroy, "wl_cursor_theme_destroy");
  library.find(f.cursor_theme_get_cursor, "wl_cursor_theme_get_cursor");
  library.find(f.cursor_image_get_buffer, "wl_cursor_image_get_buffer");
}

}  // namespace

std::string loadLibraries() {
  static const std::string reason = [] {
    Library client("libwayland-client.so.0");
    findClientFunctions(client);
    Library xkb("libxkbcommon.so.0");
    findXkbFunctions(xkb);
    std::string reason = client.reason().empty() ? xkb.reason() : client.reason();
    if (reason.empty()) {
      client.keep();
      xkb.keep();
    } else {  // nothing is called through a table half filled
      waylandClient = {};
      xkbCommon = {};
    }
    return reason;
  }();
  return reason;
}

bool loadCursorLibrary() {
  static const bool loaded = [] {
    // It needs libwayland-client, which is loaded already.
    Library cursor("libwayland-cursor.so.0");
    findCursorFunctions(cursor);
    if (!cursor.reason().empty()) {
      waylandCursor = {};
      return false;
    }
    cursor.keep();
    return true;
  }();
  return loaded;
}

}  // namespace gui::backends::wayland
