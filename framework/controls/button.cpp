#include "framework/controls/button.h"

#include <algorithm>
#include <cmath>

#include "framework/controls/shapes.h"
#include "framework/core/utf8.h"
#include "framework/render/font_cache.h"
#include "framework/render/painter.h"
#include "framework/render/text.h"

namespace gui {
namespace {

struct ButtonColors {
  TAlphaColor face, border;
};
constexpr ButtonColors kNormal{0xFFE1E1E1, 0xFFADADAD};
constexpr ButtonColors kHovered{0xFFE5F1FB, 0xFF0078D7};
constexpr ButtonColors kPressed{0xFFCCE4F7, 0xFF005499};
constexpr TAlphaColor kTextColor = 0xFF000000;
constexpr float kFontSize = 12;

}  // namespace

void TButton::SetText(std::string text) {
  text_ = std::move(text);
  Repaint();
}

void TButton::SetState(bool hovered, bool pressed) {
  if (hovered == hovered_ && pressed == pressed_)
    return;
  hovered_ = hovered;
  pressed_ = pressed;
  Repaint();
}

void TButton::MouseEnter() {
  SetState(true, pressed_);
}
void TButton::MouseLeave() {
  SetState(false, pressed_);
}
void TButton::MouseDown() {
  SetState(hovered_, true);
}

void TButton::MouseUp(bool inside) {
  SetState(inside, false);
  TControl::MouseUp(inside);
}

void TButton::Paint(PaintContext& context, const TRectF& rect, float opacity) {
  render::Painter& canvas = context.canvas;
  const ButtonColors& colors = pressed_ ? kPressed : hovered_ ? kHovered : kNormal;
  const PixelRect area = canvas.toDevice(rect);
  const int border = std::max(1, int(std::lround(canvas.scale())));
  canvas.fillRect(area, colors.face, opacity);
  drawFrame(canvas, area, border, colors.border, opacity);
  platform::FontFace& face = context.fonts.get({"", float(kFontSize * canvas.scale()), 400, false});
  const TRectF box{float(area.x), float(area.y), float(area.right()), float(area.bottom())};
  render::drawText(canvas, face, decodeUtf8(text_), box,
                   {TTextAlign::Center, TTextAlign::Center, false, kTextColor, opacity});
}

}  // namespace gui
