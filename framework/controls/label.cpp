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

namespace {

TRectF scaled(const TRectF& rect, double scale) {
  const float s = float(scale);
  return {rect.Left * s, rect.Top * s, rect.Right * s, rect.Bottom * s};
}

}  // namespace

platform::FontFace& TLabel::Face(render::FontCache& fonts, const TTextSettings& s,
                                 double scale) const {
  return fonts.get(
      {s.Font.Family, s.Font.Size * float(scale), s.Font.StyleExt.Weight, s.Font.StyleExt.Italic});
}

void TLabel::Paint(PaintContext& context, const TRectF& rect, float opacity) {
  const TTextSettings s = ResolvedSettings();
  const double scale = context.canvas.scale();
  render::drawText(context.canvas, Face(context.fonts, s, scale), decodeUtf8(text_),
                   scaled(rect, scale),
                   {s.HorzAlign, s.VertAlign, s.WordWrap, s.FontColor, opacity});
}

std::vector<TRectF> TLabel::CharacterRects(render::FontCache& fonts, double scale) const {
  const TTextSettings s = ResolvedSettings();
  return render::characterBoxes(Face(fonts, s, scale), decodeUtf8(text_),
                                scaled(AbsoluteRect(), scale),
                                {s.HorzAlign, s.VertAlign, s.WordWrap});
}

}  // namespace gui
