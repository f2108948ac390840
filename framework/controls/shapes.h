// Filled shapes. A rectangle covers its bounds with its fill and outlines
// them with its stroke; both draw at the control's opacity.
#pragma once

#include "framework/core/brush.h"
#include "framework/core/control.h"

namespace gui {

class TRectangle : public TControl {
 public:
  using TControl::TControl;
  const TBrush& Fill() const { return fill_; }
  void SetFill(const TBrush& fill);
  const TStrokeBrush& Stroke() const { return stroke_; }
  // Throws when the thickness lies outside TStrokeBrush::kThickness.
  void SetStroke(const TStrokeBrush& stroke);

 protected:
  void Paint(PaintContext& context, const TRectF& rect, float opacity) override;

 private:
  TBrush fill_;
  TStrokeBrush stroke_;
};

// Draws `thickness` device pixels of outline just inside `area`.
void drawFrame(render::Painter& canvas, const PixelRect& area, int thickness, TAlphaColor color,
               float opacity);

}  // namespace gui
