/*
 * Reads DISPLAY, turns down values with no usable display number, and tries the local server's
 * socket under its abstract name and then its file name. The trial connection is closed at once
 * and nothing is sent over it. A value that names another host is accepted without connecting.
 */
#include "framework/backends/wayland/x_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gui::backends::wayland {
namespace {

// Connects to the local socket at `path`, in the abstract namespace when
// `abstract`.
bool answers(const std::string& path, bool abstract) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  std::memcpy(address.sun_path + offset, path.data(),
              std::min(path.size(), sizeof address.sun_path - 1 - offset));
  // Counts no terminating zero: in the abstract namespace each byte counted is part of the name,
  // so one more would name a different socket.
  const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  close(fd);
  return connected;
}

}  // namespace

bool xServerReachable() {
  const char* value = std::getenv("DISPLAY");
  if (!value || !*value)
    return false;
  const std::string display = value;
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos)
    return false;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix")
    return true;
  // For ":1.0" the colon is at 0 and the dot at 2, so one character, "1", is taken. Without a dot
  // the count is huge and substr stops at the end.
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const std::string path = "/tmp/.X11-unix/X" + number;
  return answers(path, true) || answers(path, false);
}

}  // namespace gui::backends::wayland
