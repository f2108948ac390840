// Runs the overlay on the headless backend through simulated time at the
// animation's 60 ticks a second, and reports resident memory and open
// descriptors each simulated minute. Exits 1 when either grows after the
// first fade.
//
// Usage: soak_headless [minutes]   (default 60)
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Tessaril.h"
#include "framework/backends/headless/backend.h"
#include "framework/core/application.h"
#include "framework/program/framework.h"

namespace {

long residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::atol(line.c_str() + 6);
  }
  return -1;
}

int openDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count - 3;  // ".", ".." and the directory itself
}

struct Sample {
  long rss;
  int fds;
};

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
  if (minutes <= 0) {
    std::fprintf(stderr, "usage: soak_headless [minutes]\n");
    return 2;
  }
  gui::backends::headless::HeadlessBackend backend(1920, 1080, 1.0);
  gui::Framework framework(backend);
  Sample afterFirstFade{}, last{};
  const double start = backend.now();
  std::printf("%8s %10s %6s\n", "minute", "RSS KiB", "fds");
  for (int minute = 0; minute <= minutes; ++minute) {
    const double when = minute == 0 ? start + 4.0 : start + 60.0 * minute;
    backend.at(when, [&, minute] {
      last = {residentKiB(), openDescriptors()};
      if (minute == 0)
        afterFirstFade = last;
      std::printf("%8d %10ld %6d\n", minute, last.rss, last.fds);
      std::fflush(stdout);
    });
  }
  backend.at(start + 60.0 * minutes + 1, [] { gui::Application->Terminate(); });
  Tessaril();
  const long growth = last.rss - afterFirstFade.rss;
  const bool flat = growth <= 512 && last.fds == afterFirstFade.fds;
  std::printf("after the first fade: %ld KiB, %d fds; at the end: %ld KiB, %d fds (%+ld KiB): %s\n",
              afterFirstFade.rss, afterFirstFade.fds, last.rss, last.fds, growth,
              flat ? "flat" : "GREW");
  return flat ? 0 : 1;
}
