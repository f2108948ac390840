// Colours as the composition stores them. Kept apart from the other value
// types so that a backend can take colours without the enumerations, whose
// names (None among them) its platform's headers may define as macros.
#pragma once

#include <cstdint>

namespace gui {

// 32-bit straight-alpha ARGB.
using TAlphaColor = uint32_t;
constexpr TAlphaColor claBlack = 0xFF000000;
constexpr TAlphaColor claWhite = 0xFFFFFFFF;
constexpr TAlphaColor claNull = 0x00000000;

}  // namespace gui
