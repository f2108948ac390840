/*
 * Turns a label's code points into UTF-16 and finds unit starts, line boxes and the offset nearest
 * a point. The constructor fills text_ and characters_, which maps a character's index to its
 * offset. The geometric methods walk the node's character boxes by that same index. Boxes are read
 * at the first need and then kept, so one object must not be reused after the label changes.
 */
#include "framework/backends/win32/uia_label_text.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace gui::backends::win32::uia {
namespace {

void appendUtf16(std::wstring& out, char32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    // U+1F600 minus 0x10000 is 0xF600: its high bits give 0xD83D and its low ten bits 0xDE00.
    c -= 0x10000;
    out += wchar_t(0xD800 + (c >> 10));
    out += wchar_t(0xDC00 + (c & 0x3FF));
  } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    out += wchar_t(0xFFFD);  // no character: decoded text never holds one
  } else {
    out += wchar_t(c);
  }
}

// How far `v` lies outside [low, high).
double outside(double v, int low, int high) {
  return v < low ? low - v : v >= high ? v - high : 0;
}

}  // namespace

LabelText::LabelText(const platform::AccessibleNode& node) : node_(node) {
  for (char32_t c : node.text()) {
    characters_.push_back(text_.size());
    appendUtf16(text_, c);
  }
  // The extra entry makes characters_[i + 1] the end of character i, the last one included, and
  // keeps the table from being empty for an empty text.
  characters_.push_back(text_.size());
}

std::vector<size_t> LabelText::boundaries(TextUnit unit) const {
  std::vector<size_t> starts{0};
  const size_t count = characters_.size() - 1;
  switch (unit) {
    case TextUnit_Character:
      return characters_;
    case TextUnit_Word:
      for (size_t i = 1; i < count; ++i) {
        // "to be" gives 0, 3 and, from the end added below, 5.
        if (!std::iswspace(text_[characters_[i]]) && std::iswspace(text_[characters_[i - 1]]))
          starts.push_back(characters_[i]);
      }
      break;
    case TextUnit_Line:
      for (size_t line : lineStarts()) {
        if (line > 0)
          starts.push_back(characters_[line]);
      }
      break;
    case TextUnit_Format:
    case TextUnit_Paragraph:
    case TextUnit_Page:
    case TextUnit_Document:
      break;
  }
  // Without this test an empty text would list 0 twice.
  if (size() > 0)
    starts.push_back(size());
  return starts;
}

std::vector<PixelRect> LabelText::lineBoxes(size_t from, size_t to) const {
  std::vector<PixelRect> lines;
  const std::vector<size_t> starts = lineStarts();
  size_t line = 0;
  PixelRect box;
  for (size_t i = 0; i + 1 < characters_.size(); ++i) {
    if (characters_[i] >= to || characters_[i + 1] <= from)
      continue;
    // Catches up with the line of character i, closing the box of the line just left; lines
    // without a character in the range leave nothing to close.
    for (; line + 1 < starts.size() && starts[line + 1] <= i; ++line) {
      if (!box.empty())
        lines.push_back(std::exchange(box, PixelRect{}));
    }
    box = unite(box, boxes()[i]);
  }
  if (!box.empty())
    lines.push_back(box);
  return lines;
}

// The nearest character is the nearest on the nearest line; the point then
// falls before or after it.
size_t LabelText::nearestOffset(double x, double y) const {
  size_t offset = 0;
  double bestDy = 0, bestDx = 0;
  bool found = false;
  for (size_t i = 0; i < boxes().size(); ++i) {
    const PixelRect& b = boxes()[i];
    if (b.empty())
      continue;
    const double dy = outside(y, b.y, b.bottom()), dx = outside(x, b.x, b.right());
    // Pairs compare dy first, so dx decides only between equal dy; a full tie keeps the earlier
    // character.
    if (found && std::pair(dy, dx) >= std::pair(bestDy, bestDx))
      continue;
    found = true;
    bestDy = dy;
    bestDx = dx;
    offset = x < b.x + b.width / 2.0 ? characters_[i] : characters_[i + 1];
  }
  return offset;
}

const std::vector<PixelRect>& LabelText::boxes() const {
  if (!boxesRead_) {
    for (size_t i = 0; i + 1 < characters_.size(); ++i) boxes_.push_back(node_.characterBounds(i));
    boxesRead_ = true;
  }
  return boxes_;
}

// A character begins a line when its middle lies below the line before
// (boxes cover whole pixels, so the boxes of two lines may share a row).
std::vector<size_t> LabelText::lineStarts() const {
  std::vector<size_t> starts{0};
  bool seen = false;
  int bottom = 0;
  for (size_t i = 0; i < boxes().size(); ++i) {
    const PixelRect& b = boxes()[i];
    if (b.empty())
      continue;
    // With bottom at 20, a box at y 19 and 16 high has its middle at 27 and starts a line.
    if (seen && b.y + b.height / 2.0 >= bottom) {
      starts.push_back(i);
      bottom = b.bottom();
    } else {
      bottom = seen ? std::max(bottom, b.bottom()) : b.bottom();
    }
    seen = true;
  }
  return starts;
}

}  // namespace gui::backends::win32::uia
