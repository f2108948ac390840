// UTF-8 checking and decoding for texts the composition carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gui {

// The byte offset of the first invalid sequence, or nothing when the text is
// valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
std::optional<size_t> findInvalidUtf8(std::string_view text);

// Decodes valid UTF-8; an invalid sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace gui
