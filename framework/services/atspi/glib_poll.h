// One poll() for the file descriptors of a backend and every source of GLib's
// default main context, so that the D-Bus traffic of the accessibility bus
// is served from the program's own event loop, on its one thread.
#pragma once

#include <glib.h>
#include <poll.h>

#include <span>
#include <vector>

namespace gui::services::atspi {

class GlibPoll {
 public:
  GlibPoll();  // owns the default context from here on
  ~GlibPoll();
  GlibPoll(const GlibPoll&) = delete;
  GlibPoll& operator=(const GlibPoll&) = delete;

  // Waits up to `timeoutMs` (negative: no limit) for one of `fds` or a GLib
  // source to be ready, then dispatches the GLib sources that are. Sets
  // `fds`' revents and returns how many of them are ready, as poll() does.
  int wait(std::span<pollfd> fds, int timeoutMs);

 private:
  GMainContext* context_;
  std::vector<GPollFD> sources_;
  std::vector<pollfd> fds_;
};

}  // namespace gui::services::atspi
