#include "framework/backends/win32/window_class.h"

#include <string>
#include <utility>

#include "framework/base/errors.h"

namespace gui::backends::win32 {
namespace {

// The icon group the executable's resources carry; a program without it
// (a test) gets the system's default icon.
constexpr const wchar_t* kIconName = L"MAINICON";

HICON loadIcon(HINSTANCE instance, int sizeMetricX, int sizeMetricY) {
  return static_cast<HICON>(LoadImageW(instance, kIconName, IMAGE_ICON,
                                       GetSystemMetrics(sizeMetricX), GetSystemMetrics(sizeMetricY),
                                       LR_SHARED));
}

}  // namespace

WindowClass::WindowClass(WNDPROC procedure, std::wstring name)
    : name_(std::move(name)), instance_(GetModuleHandleW(nullptr)) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance_;
  wc.hIcon = loadIcon(instance_, SM_CXICON, SM_CYICON);
  wc.hIconSm = loadIcon(instance_, SM_CXSMICON, SM_CYSMICON);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name_.c_str();
  if (!RegisterClassExW(&wc)) {
    throw PlatformError("cannot register the window class (Windows error " +
                        std::to_string(GetLastError()) + ")");
  }
}

WindowClass::~WindowClass() {
  UnregisterClassW(name_.c_str(), instance_);
}

const wchar_t* WindowClass::name() const {
  return name_.c_str();
}

}  // namespace gui::backends::win32
