#include "framework/controls/button.h"

#include <algorithm>
#include <cmath>

#include "framework/base/utf8.h"
#include "framework/controls/shapes.h"
#include "framework/core/rtti.h"
#include "framework/render/font_cache.h"
#include "framework/render/painter.h"
#include "framework/render/text.h"

namespace gui {
namespace {

const rtti::Registration<TButton> registration(
    "TButton", typeid(TControl), [](rtti::ClassBuilder<TButton>& c) {
      c.Creatable()
          .Role(rtti::ControlRole::PushButton)
          .Property("Text", [](TButton& b, const Value& v) { b.SetText(v.AsString()); });
    });

struct ButtonColors {
  TAlphaColor face, border;
};
constexpr ButtonColors kNormal{0xFFE1E1E1, 0xFFADADAD};
constexpr ButtonColors kHovered{0xFFE5F1FB, 0xFF0078D7};
constexpr ButtonColors kPressed{0xFFCCE4F7, 0xFF005499};
constexpr TAlphaColor kFocusBorder = 0xFF0078D7;
constexpr TAlphaColor kFocusDots = 0xFF000000;
constexpr TAlphaColor kTextColor = 0xFF000000;
constexpr float kFontSize = 12;

// The platform's keyboard cue: a dotted line of `dot`-sized squares, every
// other one drawn, just inside `area`.
void drawFocusDots(render::Painter& canvas, const PixelRect& area, int dot, float opacity) {
  for (int x = area.x; x + dot <= area.right(); x += 2 * dot) {
    canvas.fillRect({x, area.y, dot, dot}, kFocusDots, opacity);
    canvas.fillRect({x, area.bottom() - dot, dot, dot}, kFocusDots, opacity);
  }
  for (int y = area.y + 2 * dot; y + 2 * dot <= area.bottom(); y += 2 * dot) {
    canvas.fillRect({area.x, y, dot, dot}, kFocusDots, opacity);
    canvas.fillRect({area.right() - dot, y, dot, dot}, kFocusDots, opacity);
  }
}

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

// The bare key presses, as in other toolkits, and Shift+Enter does too; with
// Ctrl, Alt or Super held the key is meant as some shortcut, not a press.
bool TButton::KeyDown(const KeyStroke& press) {
  const bool bare = !press.ctrl && !press.alt && !press.super;
  const bool presses = press.key == Key::Enter || (press.key == Key::Space && !press.shift);
  if (!bare || !presses)
    return false;
  Click();
  return true;
}

void TButton::Paint(PaintContext& context, const TRectF& rect, float opacity) {
  render::Painter& canvas = context.canvas;
  const ButtonColors& colors = pressed_ ? kPressed : hovered_ ? kHovered : kNormal;
  const PixelRect area = canvas.toDevice(rect);
  const int border = std::max(1, int(std::lround(canvas.scale())));
  canvas.fillRect(area, colors.face, opacity);
  if (IsFocused()) {
    drawFrame(canvas, area, 2 * border, kFocusBorder, opacity);
    const int inset = 3 * border;
    drawFocusDots(canvas,
                  {area.x + inset, area.y + inset, area.width - 2 * inset, area.height - 2 * inset},
                  border, opacity);
  } else {
    drawFrame(canvas, area, border, colors.border, opacity);
  }
  platform::FontFace& face = context.fonts.get({"", float(kFontSize * canvas.scale()), 400, false});
  const TRectF box{float(area.x), float(area.y), float(area.right()), float(area.bottom())};
  render::drawText(canvas, face, decodeUtf8(text_), box,
                   {TTextAlign::Center, TTextAlign::Center, false, kTextColor, opacity});
}

}  // namespace gui
