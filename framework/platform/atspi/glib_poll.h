// One poll() for a file descriptor of ours and every source of GLib's
// default main context, so that the D-Bus traffic of the accessibility bus
// is served from the program's own event loop, on its one thread.
#pragma once

#include <glib.h>
#include <poll.h>

#include <vector>

namespace gui::platform::atspi {

class GlibPoll {
 public:
  GlibPoll();  // owns the default context from here on
  ~GlibPoll();
  GlibPoll(const GlibPoll&) = delete;
  GlibPoll& operator=(const GlibPoll&) = delete;

  // Waits up to `timeoutMs` (negative: no limit) for `fd` to turn readable
  // or a GLib source to be ready, then dispatches the GLib sources that are.
  // True when `fd` is readable.
  bool wait(int fd, int timeoutMs);

 private:
  GMainContext* context_;
  std::vector<GPollFD> sources_;
  std::vector<pollfd> fds_;
};

}  // namespace gui::platform::atspi
