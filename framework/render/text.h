// Lays text out in a box and draws it: greedy word wrap at spaces, leading,
// centred or trailing alignment on both axes, glyphs snapped to whole pixels
// so small bold captions stay crisp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/base/geometry.h"
#include "framework/base/types.h"
#include "framework/platform/services.h"
#include "framework/render/painter.h"

namespace gui::render {

struct TextStyle {
  TTextAlign horizontal = TTextAlign::Leading;
  TTextAlign vertical = TTextAlign::Center;
  bool wordWrap = false;
  TAlphaColor color = claBlack;
  float opacity = 1;
};

// Width in pixels of one line, with kerning.
float measureLine(platform::FontFace& face, std::u32string_view line);

// Splits at line feeds and, with word wrap, before words that would pass
// `maxWidth`. A single word wider than the box stays on its own line.
std::vector<std::u32string> breakLines(platform::FontFace& face, std::u32string_view text,
                                       float maxWidth, bool wordWrap);

// `box` is in device pixels; nothing is drawn outside it.
void drawText(Painter& canvas, platform::FontFace& face, std::u32string_view text,
              const TRectF& box, const TextStyle& style);

// The box of each character of `text` as drawText lays it out in `box`,
// one per character, its advance wide and a line high.
std::vector<TRectF> characterBoxes(platform::FontFace& face, std::u32string_view text,
                                   const TRectF& box, const TextStyle& style);

}  // namespace gui::render
