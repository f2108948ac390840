// What the parts of the scripted compositor share: the case it was started
// for, its log, and the surfaces the shells give roles to.
#pragma once

#include <wayland-server.h>

#include <string>
#include <vector>

namespace scripted {

// One output as a case describes it: its mode in pixels and its integer
// scale (wl_output), its place and size in logical units (xdg-output).
struct OutputOption {
  int x = 0, y = 0;
  int width = 1920, height = 1080;
  int scale = 1;
  int logicalWidth = 1920, logicalHeight = 1080;
};

struct Options {
  std::string socket;
  std::vector<OutputOption> outputs;
  bool layerShell = true;
  bool xdgOutput = true;
  bool singlePixel = false;
  int preferredScale = -1;                    // 120ths; below 0, no fractional-scale
  int toplevelWidth = 0, toplevelHeight = 0;  // a toplevel's configure
};

// One line on stdout, at once: what the tests read.
void record(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct Surface;

// A surface's role object (a layer surface, an xdg_surface, a subsurface).
class Role {
 public:
  virtual ~Role() = default;
  // The role's state, as words for the line a commit is logged with.
  virtual std::string state() const = 0;
  // After the commit's line: checks, and what a compositor answers.
  virtual void committed(bool attached) = 0;

  Surface* surface = nullptr;  // null once the client destroyed it
};

// Takes a surface for a role: false (and a protocol error posted on
// `resource`, with `error`) when it has another.
bool giveRole(Surface* surface, const char* name, Role* role, wl_resource* resource,
              uint32_t error);
void dropRole(Role* role);
Surface* surfaceOf(wl_resource* surface);
wl_resource* resourceOf(const Surface* surface);
// Whether the surface holds a buffer now.
bool hasBuffer(const Surface* surface);
// Where on the list of outputs a wl_output resource's global is; -1 for none.
int outputIndex(wl_resource* output);

// A global whose objects keep no state: each one bound gets `implementation`.
void addPlainGlobal(wl_display* display, const wl_interface& interface, int version,
                    const void* implementation);
// The request most interfaces end with, and one that is taken and ignored.
void destroyRequest(wl_client*, wl_resource* resource);
void noRequest(wl_client*, wl_resource*);
// For a request this compositor does not serve: the client is told so and
// disconnected.
void unsupported(wl_client* client, const char* what);

// The globals, by family.
void addSurfaceGlobals(wl_display* display, const Options& options);
void addShellGlobals(wl_display* display, const Options& options);
void addOutputGlobals(wl_display* display, const Options& options);

// The commands on stdin; each returns what went wrong, or "" when done.
std::string closeRoles();                   // "close"
std::string sendPreferredScale(int scale);  // "preferred-scale N"
void holdFrames(bool held);                 // "hold-frames", "release-frames"

}  // namespace scripted
