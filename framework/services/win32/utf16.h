// Text for the wide-character Windows calls, and back.
#pragma once

#include <optional>
#include <string>

namespace gui::services::win32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring toUtf16(const std::string& utf8);
// Nothing when `utf8` is not valid UTF-8.
std::optional<std::wstring> toUtf16Exactly(const std::string& utf8);
std::string toUtf8(const wchar_t* wide);

}  // namespace gui::services::win32
