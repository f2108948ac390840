#include "framework/backends/win32/window_class.h"

#include <cmath>
#include <string>
#include <utility>

#include "framework/base/errors.h"
#include "framework/platform/display_scale.h"

namespace gui::backends::win32 {
namespace {

// The icon group the executable's resources carry; a program without it
// (a test) gets the system's default icon.
constexpr const wchar_t* kIconName = L"MAINICON";

// The system scales its icon sizes by the DPI setting; one the scale rule
// refuses (10000) would ask for an icon larger than any window property can
// hold, so the size is judged by the DPI it implies.
int iconSize(int sizeMetric, int standardSize) {
  const double impliedDpi = GetSystemMetrics(sizeMetric) * platform::kStandardDpi / standardSize;
  return int(std::lround(standardSize * platform::scaleForDpi(impliedDpi)));
}

HICON loadIcon(HINSTANCE instance, int sizeMetricX, int sizeMetricY, int standardSize) {
  return static_cast<HICON>(LoadImageW(instance, kIconName, IMAGE_ICON,
                                       iconSize(sizeMetricX, standardSize),
                                       iconSize(sizeMetricY, standardSize), LR_SHARED));
}

}  // namespace

WindowClass::WindowClass(WNDPROC procedure, std::wstring name)
    : name_(std::move(name)), instance_(GetModuleHandleW(nullptr)) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance_;
  wc.hIcon = loadIcon(instance_, SM_CXICON, SM_CYICON, 32);
  wc.hIconSm = loadIcon(instance_, SM_CXSMICON, SM_CYSMICON, 16);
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
