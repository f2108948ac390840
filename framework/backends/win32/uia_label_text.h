// A label's text as UI Automation reads it: UTF-16, offsets in UTF-16 units,
// and where each text unit starts. Everything comes from the accessible node
// (its text and its character boxes, from the layout the drawing uses), asked
// afresh for each call, so a range follows the label when its text changes.
#pragma once

#include <string>
#include <vector>

#include "framework/backends/win32/uia_text_api.h"
#include "framework/base/geometry.h"
#include "framework/platform/accessible_node.h"

namespace gui::backends::win32::uia {

class LabelText {
 public:
  explicit LabelText(const platform::AccessibleNode& node);

  const std::wstring& utf16() const { return text_; }
  size_t size() const { return text_.size(); }
  bool showing() const { return node_.states().showing; }
  // The offsets where units of `unit` start, ascending, from 0 up to and
  // with size(). A character is a code point (a surrogate pair is one), a
  // word runs up to the next word after its spaces (words are what
  // whitespace separates), a line is what the layout puts on one line, and
  // the format, paragraph, page and document units are the whole text.
  std::vector<size_t> boundaries(TextUnit unit) const;
  // One box per line that [from, to) has characters on, on the desktop.
  std::vector<PixelRect> lineBoxes(size_t from, size_t to) const;
  // The offset between characters nearest to a point on the desktop.
  size_t nearestOffset(double x, double y) const;

 private:
  const std::vector<PixelRect>& boxes() const;
  // The indexes of the characters that begin a line of the layout.
  std::vector<size_t> lineStarts() const;

  const platform::AccessibleNode& node_;
  std::wstring text_;
  std::vector<size_t> characters_;  // where each character starts, then size()
  mutable std::vector<PixelRect> boxes_;
  mutable bool boxesRead_ = false;
};

}  // namespace gui::backends::win32::uia
