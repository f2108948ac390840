#include "framework/controls/shapes.h"

#include <algorithm>
#include <cmath>

#include "framework/core/rtti.h"
#include "framework/render/painter.h"

namespace gui {
namespace {

const rtti::Registration<TRectangle> registration(
    "TRectangle", typeid(TControl), [](rtti::ClassBuilder<TRectangle>& c) {
      using R = TRectangle;
      using rtti::PartOf;
      c.Creatable()
          .Property("Fill.Kind", PartOf(&R::Fill, &R::SetFill,
                                        [](TBrush& b, const Value& v) { b.Kind = BrushKindOf(v); }))
          .Property("Fill.Color", PartOf(&R::Fill, &R::SetFill,
                                         [](TBrush& b, const Value& v) { b.Color = v.AsColor(); }))
          .Property("Stroke.Kind",
                    PartOf(&R::Stroke, &R::SetStroke,
                           [](TStrokeBrush& b, const Value& v) { b.Kind = BrushKindOf(v); }))
          .Property("Stroke.Color",
                    PartOf(&R::Stroke, &R::SetStroke,
                           [](TStrokeBrush& b, const Value& v) { b.Color = v.AsColor(); }))
          .Property("Stroke.Thickness",
                    PartOf(&R::Stroke, &R::SetStroke, [](TStrokeBrush& b, const Value& v) {
                      b.Thickness = v.AsFloatIn(TStrokeBrush::kThickness);
                    }));
    });

}  // namespace

void TRectangle::SetFill(const TBrush& fill) {
  fill_ = fill;
  Repaint();
}

void TRectangle::SetStroke(const TStrokeBrush& stroke) {
  CheckedIn(stroke.Thickness, TStrokeBrush::kThickness, "Stroke.Thickness");
  stroke_ = stroke;
  Repaint();
}

void drawFrame(render::Painter& canvas, const PixelRect& a, int t, TAlphaColor color,
               float opacity) {
  t = std::min({t, a.width / 2, a.height / 2});
  if (t <= 0)
    return;
  canvas.fillRect({a.x, a.y, a.width, t}, color, opacity);
  canvas.fillRect({a.x, a.bottom() - t, a.width, t}, color, opacity);
  canvas.fillRect({a.x, a.y + t, t, a.height - 2 * t}, color, opacity);
  canvas.fillRect({a.right() - t, a.y + t, t, a.height - 2 * t}, color, opacity);
}

void TRectangle::Paint(PaintContext& context, const TRectF& rect, float opacity) {
  render::Painter& canvas = context.canvas;
  const PixelRect area = canvas.toDevice(rect);
  const bool stroked = stroke_.Kind == TBrushKind::Solid && stroke_.Thickness > 0;
  // At least one pixel, and no more than half the shape.
  const int thickness =
      stroked ? std::clamp(saturatedPixel(std::round(stroke_.Thickness * canvas.scale())), 1,
                           std::max(1, std::min(area.width, area.height) / 2))
              : 0;
  if (fill_.Kind == TBrushKind::Solid) {
    const PixelRect inner{area.x + thickness, area.y + thickness, area.width - 2 * thickness,
                          area.height - 2 * thickness};
    canvas.fillRect(inner, fill_.Color, opacity);
  }
  if (stroked)
    drawFrame(canvas, area, thickness, stroke_.Color, opacity);
}

}  // namespace gui
