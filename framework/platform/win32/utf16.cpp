#include "framework/platform/win32/utf16.h"

#include <windows.h>

namespace gui::platform::win32 {

std::wstring toUtf16(const std::string& utf8) {
  if (utf8.empty())
    return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace gui::platform::win32
