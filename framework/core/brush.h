// How an area is filled and how an outline is drawn; forms and shapes keep
// one each.
#pragma once

#include "framework/base/color.h"
#include "framework/base/types.h"

namespace gui {

struct TBrush {
  TBrushKind Kind = TBrushKind::Solid;
  TAlphaColor Color = claWhite;
};

struct TStrokeBrush {
  TBrushKind Kind = TBrushKind::Solid;
  TAlphaColor Color = claBlack;
  float Thickness = 1;
};

}  // namespace gui
