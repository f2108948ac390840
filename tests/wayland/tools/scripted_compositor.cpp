// A Wayland compositor for the tests that real compositors cannot serve: it
// offers the globals a case asks for, answers configures as a compositor
// must, records on stdout what a client asked for (each commit's buffer,
// viewport and role state, each configure and its acknowledgement), and
// does on command what real compositors do only in situations a test
// cannot make. It draws nothing and has no input devices.
//
//   scripted_compositor --socket NAME [options]
//     --output X,Y,WIDTH,HEIGHT,SCALE[,LOGICAL_WIDTH,LOGICAL_HEIGHT]
//         an output (as many as given; one 1920 x 1080 by default): logical
//         place, mode in pixels and wl_output scale; the logical size is
//         the mode over the scale unless given
//     --no-layer-shell, --no-xdg-output
//     --single-pixel-buffer        offers wp_single_pixel_buffer_manager_v1
//     --fractional-scale N         offers fractional-scale, preferring N/120
//     --toplevel-size WIDTH,HEIGHT what a toplevel's configure asks for
//
// Commands, a line each on stdin, each answered "ok COMMAND" once done (or
// "failed COMMAND: why"):
//   close                    layer surfaces closed, toplevels asked to close
//   error INTERFACE CODE     a protocol error on the newest object of INTERFACE
//   preferred-scale N        a new preferred scale, N/120
//   hold-frames, release-frames   stop and resume answering frame callbacks
// It ends at the end of its input or on SIGTERM. It logs "ready" once
// clients can connect, and "connected" and "disconnected" for each client.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

#include "scripted_compositor.h"

namespace scripted {
namespace {

struct PlainGlobal {
  const wl_interface* interface;
  const void* implementation;
};

void bindPlain(wl_client* client, void* data, uint32_t version, uint32_t id) {
  const auto& global = *static_cast<const PlainGlobal*>(data);
  wl_resource* resource = wl_resource_create(client, global.interface, int(version), id);
  wl_resource_set_implementation(resource, global.implementation, nullptr, nullptr);
}

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "scripted_compositor: %s (see the source for the options)\n", why);
  std::exit(2);
}

OutputOption parseOutput(const char* text) {
  OutputOption o;
  char rest;
  const int n = std::sscanf(text, "%d,%d,%d,%d,%d,%d,%d%c", &o.x, &o.y, &o.width, &o.height,
                            &o.scale, &o.logicalWidth, &o.logicalHeight, &rest);
  if (n != 5 && n != 7)
    usage("--output takes X,Y,WIDTH,HEIGHT,SCALE[,LOGICAL_WIDTH,LOGICAL_HEIGHT]");
  if (n == 5) {
    const int by = o.scale > 0 ? o.scale : 1;
    o.logicalWidth = o.width / by;
    o.logicalHeight = o.height / by;
  }
  return o;
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const auto value = [&]() -> const char* {
      if (i + 1 >= argc)
        usage((option + " needs a value").c_str());
      return argv[++i];
    };
    if (option == "--socket")
      options.socket = value();
    else if (option == "--output")
      options.outputs.push_back(parseOutput(value()));
    else if (option == "--no-layer-shell")
      options.layerShell = false;
    else if (option == "--no-xdg-output")
      options.xdgOutput = false;
    else if (option == "--single-pixel-buffer")
      options.singlePixel = true;
    else if (option == "--fractional-scale")
      options.preferredScale = std::atoi(value());
    else if (option == "--toplevel-size" &&
             std::sscanf(value(), "%d,%d", &options.toplevelWidth, &options.toplevelHeight) == 2)
      continue;
    else
      usage(("bad option " + option).c_str());
  }
  if (options.socket.empty())
    usage("--socket is needed");
  if (options.outputs.empty())
    options.outputs.push_back({});
  return options;
}

wl_resource* newest(wl_display* display, const std::string& interface) {
  struct Search {
    const std::string& interface;
    wl_resource* found = nullptr;
  } search{interface};
  wl_client* client;
  wl_client_for_each(client, wl_display_get_client_list(display)) {
    wl_client_for_each_resource(
        client,
        [](wl_resource* resource, void* data) {
          auto& s = *static_cast<Search*>(data);
          if (s.interface == wl_resource_get_class(resource) &&
              (!s.found || wl_resource_get_id(resource) > wl_resource_get_id(s.found)))
            s.found = resource;
          return WL_ITERATOR_CONTINUE;
        },
        &search);
  }
  return search.found;
}

std::string postError(wl_display* display, const char* arguments) {
  char interface[64];
  unsigned code;
  if (std::sscanf(arguments, "%63s %u", interface, &code) != 2)
    return "error takes INTERFACE CODE";
  wl_resource* object = newest(display, interface);
  if (!object)
    return std::string("no ") + interface + " to post an error on";
  wl_resource_post_error(object, code, "scripted error %u on %s", code, interface);
  return "";
}

std::string run(wl_display* display, const std::string& line) {
  const size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const char* arguments = space == std::string::npos ? "" : line.c_str() + space + 1;
  if (command == "close")
    return closeRoles();
  if (command == "error")
    return postError(display, arguments);
  if (command == "preferred-scale")
    return sendPreferredScale(std::atoi(arguments));
  if (command == "hold-frames" || command == "release-frames") {
    holdFrames(command == "hold-frames");
    return "";
  }
  return "no such command";
}

int onInput(int fd, uint32_t, void* data) {
  auto* display = static_cast<wl_display*>(data);
  static std::string buffered;
  char chunk[256];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n <= 0) {
    wl_display_terminate(display);
    return 0;
  }
  buffered.append(chunk, size_t(n));
  for (size_t end; (end = buffered.find('\n')) != std::string::npos;) {
    const std::string line = buffered.substr(0, end);
    buffered.erase(0, end + 1);
    const std::string failed = run(display, line);
    wl_display_flush_clients(display);
    if (failed.empty())
      record("ok %s", line.c_str());
    else
      record("failed %s: %s", line.c_str(), failed.c_str());
  }
  return 0;
}

int onSignal(int, void* data) {
  wl_display_terminate(static_cast<wl_display*>(data));
  return 0;
}

void onClientGone(wl_listener* listener, void*) {
  record("disconnected");
  wl_list_remove(&listener->link);
  delete listener;
}

void onClient(wl_listener*, void* data) {
  record("connected");
  auto* gone = new wl_listener{};
  gone->notify = onClientGone;
  wl_client_add_destroy_listener(static_cast<wl_client*>(data), gone);
}

}  // namespace

void record(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::putchar('\n');
  std::fflush(stdout);
}

void addPlainGlobal(wl_display* display, const wl_interface& interface, int version,
                    const void* implementation) {
  static std::list<PlainGlobal> globals;  // as long as the display
  globals.push_back({&interface, implementation});
  wl_global_create(display, &interface, version, &globals.back(), bindPlain);
}

void destroyRequest(wl_client*, wl_resource* resource) {
  wl_resource_destroy(resource);
}

void noRequest(wl_client*, wl_resource*) {}

void unsupported(wl_client* client, const char* what) {
  wl_client_post_implementation_error(client, "the scripted compositor has no %s", what);
}

}  // namespace scripted

int main(int argc, char** argv) {
  using namespace scripted;
  const Options options = parse(argc, argv);
  wl_display* display = wl_display_create();
  if (!display || wl_display_add_socket(display, options.socket.c_str()) != 0) {
    std::fprintf(stderr, "scripted_compositor: cannot listen at %s: %s\n", options.socket.c_str(),
                 std::strerror(errno));
    return 1;
  }
  addSurfaceGlobals(display, options);
  addShellGlobals(display, options);
  addOutputGlobals(display, options);
  wl_listener clients{};
  clients.notify = onClient;
  wl_display_add_client_created_listener(display, &clients);
  wl_event_loop* loop = wl_display_get_event_loop(display);
  wl_event_loop_add_fd(loop, STDIN_FILENO, WL_EVENT_READABLE, onInput, display);
  wl_event_loop_add_signal(loop, SIGTERM, onSignal, display);
  wl_event_loop_add_signal(loop, SIGINT, onSignal, display);
  record("ready");
  wl_display_run(display);
  wl_display_destroy_clients(display);
  wl_display_destroy(display);
  return 0;
}
