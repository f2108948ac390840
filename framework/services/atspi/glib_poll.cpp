/*
 * Runs one pass of GLib's main loop by hand, in the order GLib requires: prepare, query, poll,
 * check, dispatch. The caller's descriptors go first in the shared array and GLib's after them, so
 * results are split again by position. The context is acquired for the object's whole life, so
 * construction, wait() and destruction belong on one thread.
 */
#include "framework/services/atspi/glib_poll.h"

#include <algorithm>

namespace gui::services::atspi {

GlibPoll::GlibPoll() : context_(g_main_context_default()) {
  g_main_context_acquire(context_);
}

GlibPoll::~GlibPoll() {
  g_main_context_release(context_);
}

int GlibPoll::wait(std::span<pollfd> fds, int timeoutMs) {
  gint priority = 0;
  g_main_context_prepare(context_, &priority);
  gint glibTimeout = -1;
  gint count = 0;
  // Query returns the number of entries it needs, so a short array is grown and the query
  // repeated.
  while ((count = g_main_context_query(context_, priority, &glibTimeout, sources_.data(),
                                       gint(sources_.size()))) > gint(sources_.size())) {
    sources_.resize(size_t(count));
  }
  fds_.assign(fds.begin(), fds.end());
  for (gint i = 0; i < count; ++i) {
    fds_.push_back({sources_[i].fd, short(sources_[i].events), 0});
  }
  int timeout = timeoutMs;
  // A negative value on either side means no limit: 50 and 20 wait 20 ms, -1 and 20 also 20.
  if (glibTimeout >= 0)
    timeout = timeout < 0 ? glibTimeout : std::min(timeout, int(glibTimeout));
  const bool ready = poll(fds_.data(), nfds_t(fds_.size()), timeout) > 0;
  const size_t ours = fds.size();
  for (gint i = 0; i < count; ++i)
    sources_[i].revents = ready ? gushort(fds_[ours + size_t(i)].revents) : 0;
  if (g_main_context_check(context_, priority, sources_.data(), count))
    g_main_context_dispatch(context_);
  int readyOurs = 0;
  for (size_t i = 0; i < ours; ++i) {
    fds[i].revents = ready ? fds_[i].revents : 0;
    readyOurs += fds[i].revents != 0;
  }
  return readyOurs;
}

}  // namespace gui::services::atspi
