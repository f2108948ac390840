// A line or paragraph of text in a box. Each text setting comes either from
// the label itself or, when it is listed in StyledSettings, from the platform
// style (the default user-interface font, size 12, regular, black).
#pragma once

#include <string>
#include <vector>

#include "framework/core/control.h"
#include "framework/core/value.h"

namespace gui {
namespace platform {
class FontFace;
}

struct TFontStyleExt {
  int Weight = 400;  // 400 regular, 700 bold
  bool Italic = false;
};

struct TFont {
  static constexpr Bounds kSize{1, 1000};  // points

  std::string Family;
  float Size = 12;
  TFontStyleExt StyleExt;
};

struct TTextSettings {
  TFont Font;
  TAlphaColor FontColor = claBlack;
  TTextAlign HorzAlign = TTextAlign::Leading;
  TTextAlign VertAlign = TTextAlign::Center;
  bool WordWrap = true;
};

// A label not given a size has the platform's default one.
constexpr TSizeF kDefaultLabelSize{120, 17};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner) : TControl(owner) {
    SetHitTest(false);
    SetSize(kDefaultLabelSize);
  }

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  const TTextSettings& TextSettings() const { return settings_; }
  // Throws when the font size lies outside TFont::kSize.
  void SetTextSettings(const TTextSettings& settings);
  TStyledSettings StyledSettings() const { return styled_; }
  void SetStyledSettings(TStyledSettings styled);

  // The settings in effect once the style has filled in its part: each
  // styled setting replaces the label's own (Other: alignment and wrapping).
  TTextSettings ResolvedSettings() const;
  // Where each character (code point) of the text is drawn in the window,
  // in device pixels of `scale`, with faces from `fonts`.
  std::vector<TRectF> CharacterRects(render::FontCache& fonts, double scale) const;

 protected:
  void Paint(PaintContext& context, const TRectF& rect, float opacity) override;

 private:
  platform::FontFace& Face(render::FontCache& fonts, const TTextSettings& s, double scale) const;

  std::string text_;
  TTextSettings settings_;
  TStyledSettings styled_{TStyledSetting::Family, TStyledSetting::Size, TStyledSetting::Style,
                          TStyledSetting::FontColor, TStyledSetting::Other};
};

}  // namespace gui
