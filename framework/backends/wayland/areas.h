// Rectangles as the presenter keeps them: where ops draw, which areas hold
// what.
#pragma once

#include <algorithm>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/base/display_list.h"

namespace gui::backends::wayland {

inline PixelRect moved(const PixelRect& r, int dx, int dy) {
  return {r.x + dx, r.y + dy, r.width, r.height};
}

inline bool contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.empty() || intersect(outer, inner) == inner;
}

inline PixelRect areaOf(const DisplayList& list, const DrawOp& op) {
  return std::visit(
      [&list](const auto& o) -> PixelRect {
        if constexpr (std::is_same_v<std::decay_t<decltype(o)>, ClearOp>)
          return list.area;
        else
          return o.area;
      },
      op);
}

// Areas are kept few: one inside another is dropped.
inline void addArea(std::vector<PixelRect>& areas, const PixelRect& area) {
  if (area.empty() || std::any_of(areas.begin(), areas.end(),
                                  [&](const PixelRect& a) { return contains(a, area); }))
    return;
  std::erase_if(areas, [&](const PixelRect& a) { return contains(area, a); });
  areas.push_back(area);
}

}  // namespace gui::backends::wayland
