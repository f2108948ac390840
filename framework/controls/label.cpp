#include "framework/controls/label.h"

#include "framework/base/utf8.h"
#include "framework/core/rtti.h"
#include "framework/render/font_cache.h"
#include "framework/render/painter.h"
#include "framework/render/text.h"

namespace gui {
namespace {

const EnumNames<TTextAlign> kTextAligns{{"Leading", TTextAlign::Leading},
                                        {"Center", TTextAlign::Center},
                                        {"Trailing", TTextAlign::Trailing}};
const EnumNames<TStyledSetting> kStyledSettings{{"Family", TStyledSetting::Family},
                                                {"Size", TStyledSetting::Size},
                                                {"Style", TStyledSetting::Style},
                                                {"FontColor", TStyledSetting::FontColor},
                                                {"Other", TStyledSetting::Other}};
const EnumNames<int> kWeights{{"Thin", 100},    {"UltraLight", 200}, {"Light", 300},
                              {"Regular", 400}, {"Medium", 500},     {"Semibold", 600},
                              {"Bold", 700},    {"UltraBold", 800},  {"Black", 900}};
const EnumNames<bool> kSlants{{"Regular", false}, {"Italic", true}, {"Oblique", true}};
const EnumNames<int> kStretches{{"Regular", 0}};

TFontStyleExt toStyleExt(const Value& v) {
  v.RejectUnknownFields({"Weight", "Slant", "Stretch"});
  v.Field("Stretch").AsEnum(kStretches);
  return {v.Field("Weight").AsEnum(kWeights), v.Field("Slant").AsEnum(kSlants)};
}

// A stored text setting: `apply` changes a copy of the label's settings,
// which the label then takes whole.
template <class Apply>
auto setting(Apply apply) {
  return rtti::PartOf(&TLabel::TextSettings, &TLabel::SetTextSettings, apply);
}

const rtti::Registration<TLabel> registration(
    "TLabel", typeid(TControl), [](rtti::ClassBuilder<TLabel>& c) {
      using S = TTextSettings;
      c.Creatable()
          .Role(rtti::ControlRole::Label)
          .Property("Text", [](TLabel& l, const Value& v) { l.SetText(v.AsString()); })
          .Property("TextSettings.Font.Family",
                    setting([](S& s, const Value& v) { s.Font.Family = v.AsString(); }))
          .Property("TextSettings.Font.Size",
                    setting([](S& s, const Value& v) { s.Font.Size = v.AsFloatIn(TFont::kSize); }))
          .Property("TextSettings.Font.StyleExt",
                    setting([](S& s, const Value& v) { s.Font.StyleExt = toStyleExt(v); }))
          .Property("TextSettings.FontColor",
                    setting([](S& s, const Value& v) { s.FontColor = v.AsColor(); }))
          .Property("TextSettings.HorzAlign",
                    setting([](S& s, const Value& v) { s.HorzAlign = v.AsEnum(kTextAligns); }))
          .Property("TextSettings.VertAlign",
                    setting([](S& s, const Value& v) { s.VertAlign = v.AsEnum(kTextAligns); }))
          .Property("TextSettings.WordWrap",
                    setting([](S& s, const Value& v) { s.WordWrap = v.AsBool(); }))
          .Property("StyledSettings", [](TLabel& l, const Value& v) {
            l.SetStyledSettings(v.AsSet(kStyledSettings));
          });
    });

}  // namespace

void TLabel::SetText(std::string text) {
  text_ = std::move(text);
  Repaint();
}

void TLabel::SetTextSettings(const TTextSettings& settings) {
  CheckedIn(settings.Font.Size, TFont::kSize, "TextSettings.Font.Size");
  settings_ = settings;
  Repaint();
}

void TLabel::SetStyledSettings(TStyledSettings styled) {
  styled_ = styled;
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
