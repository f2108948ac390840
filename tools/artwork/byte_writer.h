#pragma once

#include <cstdint>
#include <vector>

namespace artwork {

// Icon files and DIBs are little-endian throughout.
inline void put8(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
}

inline void put16(std::vector<std::uint8_t>& out, unsigned value) {
  put8(out, value & 0xFF);
  put8(out, value >> 8 & 0xFF);
}

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

}  // namespace artwork
