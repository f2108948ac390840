#include "framework/backends/win32/dpi_awareness.h"

#include <shellscalingapi.h>

#include "framework/backends/win32/system_library.h"

namespace gui::backends::win32 {

void enableDpiAwareness(HMODULE shcore) {
  // Windows 10 1703 and later.
  if (auto set = findFunction<decltype(SetProcessDpiAwarenessContext)>(
          user32(), "SetProcessDpiAwarenessContext")) {
    if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
      return;
    if (GetLastError() == ERROR_ACCESS_DENIED)
      return;  // already set, by the manifest
  }
  // Windows 8.1 and later.
  if (auto set = findFunction<decltype(SetProcessDpiAwareness)>(shcore, "SetProcessDpiAwareness")) {
    const HRESULT result = set(PROCESS_PER_MONITOR_DPI_AWARE);
    if (SUCCEEDED(result) || result == E_ACCESSDENIED)
      return;
  }
  // Windows Vista and later: system DPI aware only.
  if (auto set = findFunction<decltype(SetProcessDPIAware)>(user32(), "SetProcessDPIAware")) {
    set();
  }
}

}  // namespace gui::backends::win32
