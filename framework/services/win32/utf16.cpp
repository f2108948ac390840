/*
 * Converts text by calling Windows twice, first without a buffer to learn the length, then to fill
 * a string of that size.
 */
#include "framework/services/win32/utf16.h"

#include <windows.h>

namespace gui::services::win32 {
namespace {

std::optional<std::wstring> convert(const std::string& utf8, DWORD flags) {
  // Windows refuses a length of zero, so without this an empty text would count as a failed
  // conversion.
  if (utf8.empty())
    return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), int(utf8.size()), nullptr, 0);
  if (length <= 0)
    return std::nullopt;
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace

std::wstring toUtf16(const std::string& utf8) {
  return convert(utf8, 0).value_or(std::wstring());
}

std::optional<std::wstring> toUtf16Exactly(const std::string& utf8) {
  return convert(utf8, MB_ERR_INVALID_CHARS);
}

std::string toUtf8(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // With -1 the length includes the terminating zero: "ab" gives 3, empty text 1 and a failure 0.
  if (length <= 1)
    return {};
  std::string utf8(size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(size_t(length) - 1);  // the terminating zero
  return utf8;
}

}  // namespace gui::services::win32
