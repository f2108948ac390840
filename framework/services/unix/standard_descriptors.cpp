#include "framework/services/unix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "framework/platform/services.h"
#include "framework/services/unix/font_system.h"

namespace gui::services::unix {

bool openMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // open() returns the lowest free number, which is this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd)
      return false;
  }
  return true;
}

}  // namespace gui::services::unix

namespace gui::platform {

using services::unix::openMissingStandardDescriptors;
using services::unix::startLoadingFontSystem;

bool prepareProcess() {
  if (!openMissingStandardDescriptors())
    return false;
  // Every start draws text in its first frame.
  startLoadingFontSystem();
  return true;
}

}  // namespace gui::platform
