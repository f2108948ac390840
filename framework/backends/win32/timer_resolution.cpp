/*
 * Requests a 1 ms timer period for the object's lifetime; the end function is kept only if the
 * request succeeded, because each timeBeginPeriod needs one matching timeEndPeriod with the same
 * value.
 */
#include "framework/backends/win32/timer_resolution.h"

#include <timeapi.h>

namespace gui::backends::win32 {

constexpr UINT kPeriodMs = 1;

TimerResolution::TimerResolution() : winmm_(L"winmm.dll") {
  auto begin = findFunction<PeriodCall>(winmm_.get(), "timeBeginPeriod");
  if (begin && begin(kPeriodMs) == TIMERR_NOERROR) {
    end_ = findFunction<PeriodCall>(winmm_.get(), "timeEndPeriod");
  }
}

TimerResolution::~TimerResolution() {
  if (end_)
    end_(kPeriodMs);
}

}  // namespace gui::backends::win32
