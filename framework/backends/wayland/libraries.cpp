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

// Each looks up the functions of its table's list, under the names they
// have in the library.
#define TESSARIL_FIND(prefix, name) library.find(f.name, prefix #name);

void findClientFunctions(Lookup& library, ClientFunctions& f) {
#define TESSARIL_FIND_WL(name) TESSARIL_FIND("wl_", name)
  TESSARIL_WAYLAND_CLIENT_FUNCTIONS(TESSARIL_FIND_WL)
}

void findXkbFunctions(Lookup& library, XkbFunctions& f) {
#define TESSARIL_FIND_XKB(name) TESSARIL_FIND("xkb_", name)
  TESSARIL_XKB_FUNCTIONS(TESSARIL_FIND_XKB)
}

void findCursorFunctions(Lookup& library, CursorFunctions& f) {
  TESSARIL_WAYLAND_CURSOR_FUNCTIONS(TESSARIL_FIND_WL)
}

#undef TESSARIL_FIND_XKB
#undef TESSARIL_FIND_WL
#undef TESSARIL_FIND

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
