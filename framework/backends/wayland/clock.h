// Seconds on the monotonic clock, the backend's clock for the core and for
// key repeat.
#pragma once

#include <time.h>

namespace gui::backends::wayland {

inline double monotonicNow() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

}  // namespace gui::backends::wayland
