// How an area is filled and how an outline is drawn; forms and shapes keep
// one each.
#pragma once

#include "framework/base/color.h"
#include "framework/base/types.h"
#include "framework/core/value.h"

namespace gui {

struct TBrush {
  TBrushKind Kind = TBrushKind::Solid;
  TAlphaColor Color = claWhite;
  bool operator==(const TBrush&) const = default;
};

struct TStrokeBrush {
  static constexpr Bounds kThickness{0, 1000};  // logical units

  TBrushKind Kind = TBrushKind::Solid;
  TAlphaColor Color = claBlack;
  float Thickness = 1;
  bool operator==(const TStrokeBrush&) const = default;
};

// A brush kind as a composition names it.
inline TBrushKind BrushKindOf(const Value& v) {
  return v.AsEnum<TBrushKind>({{"None", TBrushKind::None}, {"Solid", TBrushKind::Solid}});
}

}  // namespace gui
