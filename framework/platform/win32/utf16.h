// Text for the wide-character Windows calls.
#pragma once

#include <string>

namespace gui::platform::win32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring toUtf16(const std::string& utf8);

}  // namespace gui::platform::win32
