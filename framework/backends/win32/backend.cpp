// The Win32 backend: the program's windows, the primary display's metrics,
// the clock and the message loop.
#include "framework/backends/win32/backend.h"

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>

#include "framework/backends/win32/dpi_awareness.h"
#include "framework/backends/win32/screen_metrics.h"
#include "framework/backends/win32/system_library.h"
#include "framework/backends/win32/timer_resolution.h"
#include "framework/backends/win32/uia_host.h"
#include "framework/backends/win32/window.h"
#include "framework/platform/backend.h"
#include "framework/services/win32/utf16.h"

namespace gui::backends::win32 {
namespace {

using namespace services::win32;

DWORD toMilliseconds(double timeout) {
  if (timeout < 0)
    return INFINITE;
  // Rounded up: waking before the deadline would only mean waiting again.
  const double ms = std::ceil(timeout * 1000.0);
  return ms >= double(INFINITE - 1) ? INFINITE - 1 : DWORD(ms);
}

class Win32Backend final : public platform::Backend {
 public:
  explicit Win32Backend(const platform::ProgramIdentity& identity)
      : title_(toUtf16(identity.title)),
        shcore_(L"shcore.dll"),
        windowClass_(&Win32Window::procedure, title_ + L"Form") {
    enableDpiAwareness(shcore_.get());
    QueryPerformanceFrequency(&frequency_);
  }

  platform::ScreenMetrics screen() override { return primaryScreenMetrics(shcore_.get()); }

  std::unique_ptr<platform::NativeWindow> createWindow(
      platform::WindowListener& listener) override {
    return std::make_unique<Win32Window>(windowClass_, listener, automation_, screen().scale);
  }

  double now() override {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency_.QuadPart);
  }

  void waitEvents(double timeout) override {
    // MWMO_INPUTAVAILABLE: messages already queued but not yet looked at end
    // the wait at once instead of being left until the next new one.
    MsgWaitForMultipleObjectsEx(0, nullptr, toMilliseconds(timeout), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void setAccessibleTree(platform::AccessibleTree* tree) override { automation_.setTree(tree); }

  void reportError(const std::string& message) override {
    MessageBoxW(nullptr, toUtf16(message).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
  }

 private:
  std::wstring title_;
  SystemLibrary shcore_;  // Windows 8.1 and later
  WindowClass windowClass_;
  TimerResolution timerResolution_;
  LARGE_INTEGER frequency_{};
  uia::Host automation_;  // outlives every window
};

}  // namespace

std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity) {
  return std::make_unique<Win32Backend>(identity);
}

}  // namespace gui::backends::win32
