#include "framework/backends/x11/connect_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {
namespace {

// Long enough for a loaded server across a slow network, short enough that
// a script waiting for the program is not left hanging.
constexpr unsigned kConnectSeconds = 10;
// A real authority file holds a few entries of some hundred bytes each.
constexpr off_t kMaxAuthoritySize = 1 << 20;

// Composed before the watchdog starts: a signal handler may only write it.
char watchdogMessage[512];

void onConnectTimeout(int) {
  [[maybe_unused]] const ssize_t written =
      write(STDERR_FILENO, watchdogMessage, std::strlen(watchdogMessage));
  _exit(1);
}

}  // namespace

// Xlib reads the whole authority file, whatever it is: a device never ends
// and a FIFO may never give a byte.
std::string authorityProblem() {
  const char* path = XauFileName();  // libXau's own buffer
  struct stat info {};
  if (!path || stat(path, &info) != 0)
    return {};  // none: the server decides whether it lets us in without
  const std::string name = "the authority file \"" + std::string(path) + "\"";
  if (!S_ISREG(info.st_mode))
    return name + " is not a regular file";
  if (info.st_size > kMaxAuthoritySize)
    return name + " is larger than " + std::to_string(kMaxAuthoritySize >> 20) + " MB";
  return {};
}

ConnectWatchdog::ConnectWatchdog(const std::string& programName, const std::string& display) {
  std::snprintf(watchdogMessage, sizeof watchdogMessage,
                "%s: cannot open display \"%s\": the X server did not answer within %u s\n",
                programName.c_str(), display.c_str(), kConnectSeconds);
  std::signal(SIGALRM, onConnectTimeout);
  alarm(kConnectSeconds);
}

ConnectWatchdog::~ConnectWatchdog() {
  alarm(0);
  std::signal(SIGALRM, SIG_DFL);
}

}  // namespace gui::backends::x11
