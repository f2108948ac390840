// The window class every program window belongs to, registered for as long
// as the backend lives.
#pragma once

#include <windows.h>

#include <string>

namespace gui::backends::win32 {

class WindowClass {
 public:
  // Throws PlatformError when Windows refuses the class.
  WindowClass(WNDPROC procedure, std::wstring name);
  ~WindowClass();
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

  const wchar_t* name() const;
  HINSTANCE instance() const { return instance_; }

 private:
  std::wstring name_;
  HINSTANCE instance_;
};

}  // namespace gui::backends::win32
