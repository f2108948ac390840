#include "framework/controls/label.h"

#include "framework/base/utf8.h"
#include "framework/render/font_cache.h"
#include "framework/render/painter.h"
#include "framework/render/text.h"

namespace gui {

void TLabel::SetText(std::string text) {
  text_ = std::move(text);
  Repaint();
}

TTextSettings TLabel::ResolvedSettings() const {
  const TTextSettings style;
  TTextSettings s = settings_;
  if (styled_.Contains(TStyledSetting::Family))
    s.Font.Family = style.Font.Family;
  if (styled_.Contains(TStyledSetting::Size))
    s.Font.Size = style.Font.Size;
  if (styled_.Contains(TStyledSetting::Style))
    s.Font.StyleExt = style.Font.StyleExt;
  if (styled_.Contains(TStyledSetting::FontColor))
    s.FontColor = style.FontColor;
  if (styled_.Contains(TStyledSetting::Other)) {
    s.HorzAlign = style.HorzAlign;
    s.VertAlign = style.VertAlign;
    s.WordWrap = style.WordWrap;
  }
  return s;
}

void TLabel::Paint(PaintContext& context, const TRectF& rect, float opacity) {
  render::Painter& canvas = context.canvas;
  const TTextSettings s = ResolvedSettings();
  const float scale = float(canvas.scale());
  platform::FontFace& face = context.fonts.get(
      {s.Font.Family, s.Font.Size * scale, s.Font.StyleExt.Weight, s.Font.StyleExt.Italic});
  const TRectF box{rect.Left * scale, rect.Top * scale, rect.Right * scale, rect.Bottom * scale};
  render::drawText(canvas, face, decodeUtf8(text_), box,
                   {s.HorzAlign, s.VertAlign, s.WordWrap, s.FontColor, opacity});
}

}  // namespace gui
