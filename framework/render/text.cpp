#include "framework/render/text.h"

#include <cmath>

#include "framework/render/pixel_ops.h"

namespace gui::render {
namespace {

float alignOffset(TTextAlign align, float room) {
  switch (align) {
    case TTextAlign::Leading:
      return 0;
    case TTextAlign::Center:
      return room / 2;
    case TTextAlign::Trailing:
      return room;
  }
  return 0;
}

// Greedy: a word goes on the current line while the line, with it, fits.
// Widths add up word by word, so a long paragraph costs one pass.
void wrapParagraph(platform::FontFace& face, std::u32string_view paragraph, float maxWidth,
                   std::vector<std::u32string>& lines) {
  std::u32string line;
  float lineWidth = 0;
  size_t i = 0;
  while (i < paragraph.size()) {
    size_t end = paragraph.find(U' ', i);
    if (end == std::u32string_view::npos)
      end = paragraph.size();
    const std::u32string_view word = paragraph.substr(i, end - i);
    const float wordWidth = measureLine(face, word);
    if (line.empty()) {
      line = word;
      lineWidth = wordWidth;
    } else {
      // The space, the word, and the kerning where they meet the line.
      const float joined = lineWidth + face.kerning(line.back(), U' ') + face.glyph(U' ').advance +
                           (word.empty() ? 0 : face.kerning(U' ', word.front())) + wordWidth;
      if (joined > maxWidth) {
        lines.push_back(std::move(line));
        line = word;
        lineWidth = wordWidth;
      } else {
        line += U' ';
        line += word;
        lineWidth = joined;
      }
    }
    i = end + 1;
  }
  lines.push_back(std::move(line));
}

}  // namespace

float measureLine(platform::FontFace& face, std::u32string_view line) {
  float width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    width += face.glyph(line[i]).advance;
    if (i + 1 < line.size())
      width += face.kerning(line[i], line[i + 1]);
  }
  return width;
}

std::vector<std::u32string> breakLines(platform::FontFace& face, std::u32string_view text,
                                       float maxWidth, bool wordWrap) {
  std::vector<std::u32string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(U'\n', start);
    const std::u32string_view paragraph = text.substr(
        start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start);
    if (wordWrap) {
      wrapParagraph(face, paragraph, maxWidth, lines);
    } else {
      lines.emplace_back(paragraph);
    }
    if (end == std::u32string_view::npos)
      break;
    start = end + 1;
  }
  return lines;
}

namespace {

// Calls place(character, glyph, pen, top of its line) for each character
// laid out in `box`, in order.
template <class Place>
void layOut(platform::FontFace& face, std::u32string_view text, const TRectF& box,
            const TextStyle& style, Place place) {
  const platform::FontMetrics m = face.metrics();
  const std::vector<std::u32string> lines = breakLines(face, text, box.Width(), style.wordWrap);
  const float blockHeight = m.lineHeight * lines.size();
  float top = box.Top + alignOffset(style.vertical, box.Height() - blockHeight);
  for (const std::u32string& line : lines) {
    float pen = box.Left + alignOffset(style.horizontal, box.Width() - measureLine(face, line));
    for (size_t i = 0; i < line.size(); ++i) {
      const platform::Glyph& g = face.glyph(line[i]);
      place(line[i], g, pen, top);
      pen += g.advance;
      if (i + 1 < line.size())
        pen += face.kerning(line[i], line[i + 1]);
    }
    top += m.lineHeight;
  }
}

}  // namespace

void drawText(Painter& canvas, platform::FontFace& face, std::u32string_view text,
              const TRectF& box, const TextStyle& style) {
  const float ascent = face.metrics().ascent;
  const uint32_t color = premultiply(style.color, style.opacity);
  const PixelRect bounds = coveringPixels(box, 1.0);
  layOut(face, text, box, style, [&](char32_t, const platform::Glyph& g, float pen, float top) {
    canvas.drawMask(g.coverage.data(), g.width, g.height, int(std::lround(pen)) + g.left,
                    int(std::lround(top + ascent)) - g.top, color, bounds);
  });
}

// Breaking lines drops the line feeds and the spaces lines wrap at: those
// get an empty box where the next character drawn starts (or the last ends).
std::vector<TRectF> characterBoxes(platform::FontFace& face, std::u32string_view text,
                                   const TRectF& box, const TextStyle& style) {
  const float lineHeight = face.metrics().lineHeight;
  std::vector<TRectF> boxes;
  boxes.reserve(text.size());
  TRectF last{box.Left, box.Top, box.Left, box.Top + lineHeight};
  layOut(face, text, box, style, [&](char32_t c, const platform::Glyph& g, float pen, float top) {
    while (boxes.size() < text.size() && text[boxes.size()] != c)
      boxes.push_back({pen, top, pen, top + lineHeight});
    last = {pen, top, pen + g.advance, top + lineHeight};
    boxes.push_back(last);
  });
  while (boxes.size() < text.size())
    boxes.push_back({last.Right, last.Top, last.Right, last.Bottom});
  return boxes;
}

}  // namespace gui::render
