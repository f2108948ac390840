// A wait in seconds as poll()'s whole milliseconds, for the backends that
// wait in poll().
#pragma once

#include <climits>

namespace gui::services::unix {

// Rounded up: rounding down would wake the loop just before its animation
// tick is due and make it wait a second time. Negative waits without limit.
// Rounded by hand: std::ceil's inlined code, which every wait of an
// animation runs, reads its constants from cache lines of their own.
inline int toPollTimeout(double seconds) {
  if (seconds < 0)
    return -1;
  const double ms = seconds * 1000.0;
  if (!(ms < INT_MAX))  // and NaN
    return INT_MAX;
  const int whole = int(ms);
  return whole < ms ? whole + 1 : whole;
}

}  // namespace gui::services::unix
