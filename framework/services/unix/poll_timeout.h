// A wait in seconds as poll()'s whole milliseconds, for the backends that
// wait in poll().
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace gui::services::unix {

// Rounded up: rounding down would wake the loop just before its animation
// tick is due and make it wait a second time. Negative waits without limit.
inline int toPollTimeout(double seconds) {
  if (seconds < 0)
    return -1;
  return int(std::min(std::ceil(seconds * 1000.0), double(INT_MAX)));
}

}  // namespace gui::services::unix
