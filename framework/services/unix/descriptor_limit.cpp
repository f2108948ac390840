#include "framework/services/unix/descriptor_limit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace gui::services::unix {

std::string descriptorShortage() {
  const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe >= 0) {
    close(probe);
    return {};
  }
  if (errno == ENFILE)
    return "the system has no file descriptor left";
  if (errno != EMFILE)
    return {};
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return "no file descriptor is free";
  return "no file descriptor is free (the limit is " + std::to_string(limit.rlim_cur) + ")";
}

bool descriptorsScarce() {
  // The three standard descriptors, the display's, fontconfig's files and
  // caches as it loads, a font file: a few dozen leave room for all at once.
  constexpr rlim_t kRoomForAll = 64;
  rlimit limit{};
  return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kRoomForAll;
}

}  // namespace gui::services::unix
