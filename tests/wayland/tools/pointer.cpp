// A pointer device of the tests' own, through the wlroots virtual pointer:
// while it runs the seat has a pointer, and it takes one command a line on
// stdin, answering "ok" once the compositor has taken it:
//   move X Y WIDTH HEIGHT   the pointer to X of WIDTH and Y of HEIGHT across
//                           the output layout (any unit, only the fractions count)
//   press / release         the primary button
// It ends (and the device goes) at the end of its input. A line on stderr
// and exit 1 on bad input or when the compositor is gone.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "virtual-pointer-client-protocol.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

int fail(const char* message) {
  std::fprintf(stderr, "pointer: %s\n", message);
  return 1;
}

uint32_t milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Sends one command; false for a line that is none.
bool send(zwlr_virtual_pointer_v1* pointer, const char* line) {
  unsigned x, y, width, height;
  char rest;
  if (std::sscanf(line, "move %u %u %u %u %c", &x, &y, &width, &height, &rest) == 4)
    zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
  else if (std::strcmp(line, "press\n") == 0 || std::strcmp(line, "release\n") == 0)
    zwlr_virtual_pointer_v1_button(
        pointer, milliseconds(), BTN_LEFT,
        line[0] == 'p' ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  else
    return false;
  zwlr_virtual_pointer_v1_frame(pointer);
  return true;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display)
    return fail("no Wayland display");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &globals);
  wl_display_roundtrip(display);
  if (!globals.manager)
    return fail("the compositor has no virtual pointers");
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  if (wl_display_roundtrip(display) < 0)
    return fail("the compositor went away");
  std::puts("ok");
  std::fflush(stdout);
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    if (!send(pointer, line))
      return fail("commands are: move X Y WIDTH HEIGHT, press, release");
    if (wl_display_roundtrip(display) < 0)
      return fail("the compositor went away");
    std::puts("ok");
    std::fflush(stdout);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
