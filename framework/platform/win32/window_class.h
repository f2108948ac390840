// The window class every program window belongs to, registered for as long
// as the backend lives.
#pragma once

#include <windows.h>

namespace gui::platform::win32 {

class WindowClass {
 public:
  // Throws PlatformError when Windows refuses the class.
  explicit WindowClass(WNDPROC procedure);
  ~WindowClass();
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

  const wchar_t* name() const;
  HINSTANCE instance() const { return instance_; }

 private:
  HINSTANCE instance_;
};

}  // namespace gui::platform::win32
