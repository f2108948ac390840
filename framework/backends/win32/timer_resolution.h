// Windows ends timed waits on its clock tick, 15.6 ms unless a program asks
// for finer; a 17 ms wait for the next animation frame would then take up to
// 31 ms and the fade would run at half its frame rate. Finer ticks are asked
// for while the backend lives. (Wine's waits end within a millisecond of
// their timeout either way; there the request changes nothing.)
#pragma once

#include <windows.h>

#include "framework/backends/win32/system_library.h"

namespace gui::backends::win32 {

class TimerResolution {
 public:
  TimerResolution();
  ~TimerResolution();
  TimerResolution(const TimerResolution&) = delete;
  TimerResolution& operator=(const TimerResolution&) = delete;

 private:
  using PeriodCall = UINT WINAPI(UINT);
  // Looked up at run time like the other optional parts: the executable
  // imports only the core system DLLs, and without winmm the fade is merely
  // less smooth.
  SystemLibrary winmm_;
  PeriodCall* end_ = nullptr;  // set once the finer period is in force
};

}  // namespace gui::backends::win32
