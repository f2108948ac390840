/*
 * Serves the Text pattern of a label by turning each question into offsets and wrapping them in
 * TextRange objects that refer to the same element. Calls that need the text go through
 * withLabelText(); the others only ask whether node() is still there.
 */
#include "framework/backends/win32/uia_text_provider.h"

#include <vector>

#include "framework/backends/win32/uia_text_range.h"

namespace gui::backends::win32::uia {

TextPattern::TextPattern(Provider& element) : element_(element) {
  // Keeps the element alive as long as the pattern, even after the host lets go of it; the
  // destructor gives the reference back.
  element_.AddRef();
}

TextPattern::~TextPattern() {
  element_.Release();
}

// Nothing is selected, and there is no insertion point.
HRESULT TextPattern::GetSelection(SAFEARRAY** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withLabelText(element_, [&](const LabelText&) { return unknownArray({}, out); });
}

// All of the text while the label is on screen, none otherwise.
HRESULT TextPattern::GetVisibleRanges(SAFEARRAY** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withLabelText(element_, [&](const LabelText& text) {
    std::vector<IUnknown*> ranges;
    if (text.showing())
      ranges.push_back(new TextRange(element_, 0, text.size()));
    // Each new range has one reference, which unknownArray releases once the array holds its own,
    // so nothing is left to release here. Off screen the array is empty, not null.
    return unknownArray(ranges, out);
  });
}

// A label holds no elements.
HRESULT TextPattern::RangeFromChild(IRawElementProviderSimple*, ITextRangeProvider** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return element_.node() ? E_INVALIDARG : kNotAvailable;
}

HRESULT TextPattern::RangeFromPoint(UiaPoint point, ITextRangeProvider** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withLabelText(element_, [&](const LabelText& text) {
    // Start and end are equal below: an empty range marks a point between characters.
    const size_t at = text.nearestOffset(point.x, point.y);
    *out = new TextRange(element_, at, at);
    return S_OK;
  });
}

HRESULT TextPattern::get_DocumentRange(ITextRangeProvider** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withLabelText(element_, [&](const LabelText& text) {
    *out = new TextRange(element_, 0, text.size());
    return S_OK;
  });
}

HRESULT TextPattern::get_SupportedTextSelection(SupportedTextSelection* out) {
  if (!out)
    return E_POINTER;
  *out = SupportedTextSelection_None;
  return element_.node() ? S_OK : kNotAvailable;
}

}  // namespace gui::backends::win32::uia
