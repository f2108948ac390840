#include "framework/backends/win32/uia_text_range.h"

#include <oleauto.h>

#include <algorithm>
#include <string>

namespace gui::backends::win32::uia {
namespace {

bool known(TextUnit unit) {
  return unit >= TextUnit_Character && unit <= TextUnit_Document;
}

bool known(TextPatternRangeEndpoint endpoint) {
  return endpoint == TextPatternRangeEndpoint_Start || endpoint == TextPatternRangeEndpoint_End;
}

// Over the ascending unit boundaries `b`, which start with 0: the last one at
// or before `pos`, the first one after it, the last one before it (`pos`
// itself where there is none).
size_t atOrBefore(const std::vector<size_t>& b, size_t pos) {
  return *(std::upper_bound(b.begin(), b.end(), pos) - 1);
}
size_t after(const std::vector<size_t>& b, size_t pos) {
  const auto it = std::upper_bound(b.begin(), b.end(), pos);
  return it == b.end() ? pos : *it;
}
size_t before(const std::vector<size_t>& b, size_t pos) {
  const auto it = std::lower_bound(b.begin(), b.end(), pos);
  return it == b.begin() ? pos : *(it - 1);
}

// Moves `pos` over up to `count` boundaries (backwards when negative);
// returns how many it went over, with the sign of the direction.
int moveOver(const std::vector<size_t>& b, size_t& pos, int count) {
  int moved = 0;
  for (; moved < count && after(b, pos) != pos; ++moved) pos = after(b, pos);
  for (; moved > count && before(b, pos) != pos; --moved) pos = before(b, pos);
  return moved;
}

bool isHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

void toUpper(std::wstring& s) {
  CharUpperBuffW(s.data(), DWORD(s.size()));
}

}  // namespace

HRESULT unknownArray(const std::vector<IUnknown*>& items, SAFEARRAY** out) {
  *out = SafeArrayCreateVector(VT_UNKNOWN, 0, ULONG(items.size()));
  for (LONG i = 0; i < LONG(items.size()); ++i) {
    if (*out)
      SafeArrayPutElement(*out, &i, items[size_t(i)]);  // takes a reference
    items[size_t(i)]->Release();
  }
  return *out ? S_OK : E_OUTOFMEMORY;
}

TextRange::TextRange(Provider& element, size_t start, size_t end)
    : element_(element), start_(start), end_(end) {
  element_.AddRef();
}

TextRange::~TextRange() {
  element_.Release();
}

template <class Call>
HRESULT TextRange::withText(Call call) {
  return withLabelText(element_, [&](const LabelText& text) {
    end_ = std::min(end_, text.size());
    start_ = std::min(start_, end_);
    return call(text);
  });
}

TextRange* TextRange::sameLabel(ITextRangeProvider* range) const {
  void* found = nullptr;
  if (!range || FAILED(range->QueryInterface(__uuidof(TextRange), &found)))
    return nullptr;
  auto* other = static_cast<TextRange*>(found);
  other->Release();  // the caller holds `range` for the call
  return &other->element_ == &element_ ? other : nullptr;
}

void TextRange::keepOrdered(TextPatternRangeEndpoint moved) {
  if (start_ > end_)
    (moved == TextPatternRangeEndpoint_Start ? end_ : start_) = endpoint(moved);
}

HRESULT TextRange::QueryInterface(REFIID iid, void** out) {
  if (out && iid == __uuidof(TextRange)) {
    *out = this;
    AddRef();
    return S_OK;
  }
  return ComObject::QueryInterface(iid, out);
}

HRESULT TextRange::Clone(ITextRangeProvider** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withText([&](const LabelText&) {
    *out = new TextRange(element_, start_, end_);
    return S_OK;
  });
}

HRESULT TextRange::Compare(ITextRangeProvider* range, BOOL* out) {
  if (!out)
    return E_POINTER;
  *out = FALSE;
  if (!range)
    return E_INVALIDARG;
  return withText([&](const LabelText&) {
    const TextRange* other = sameLabel(range);
    *out = other && other->start_ == start_ && other->end_ == end_;
    return S_OK;
  });
}

HRESULT TextRange::CompareEndpoints(TextPatternRangeEndpoint which, ITextRangeProvider* target,
                                    TextPatternRangeEndpoint targetEndpoint, int* out) {
  if (!out)
    return E_POINTER;
  *out = 0;
  TextRange* other = sameLabel(target);
  if (!other || !known(which) || !known(targetEndpoint))
    return E_INVALIDARG;
  return withText([&](const LabelText&) {
    const size_t here = endpoint(which), there = other->endpoint(targetEndpoint);
    *out = here < there ? -1 : here > there ? 1 : 0;
    return S_OK;
  });
}

// At the end of the text the enclosing unit is the last one.
HRESULT TextRange::ExpandToEnclosingUnit(TextUnit unit) {
  if (!known(unit))
    return E_INVALIDARG;
  return withText([&](const LabelText& text) {
    const std::vector<size_t> b = text.boundaries(unit);
    start_ = atOrBefore(b, start_);
    if (start_ == text.size())
      start_ = before(b, start_);
    end_ = after(b, start_);
    return S_OK;
  });
}

// Only IsReadOnly is answered, and it holds for the whole text.
HRESULT TextRange::FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL,
                                 ITextRangeProvider** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withText([&](const LabelText&) {
    if (attribute == kIsReadOnlyAttribute && value.vt == VT_BOOL && value.boolVal == VARIANT_TRUE)
      *out = new TextRange(element_, start_, end_);
    return S_OK;
  });
}

HRESULT TextRange::FindText(BSTR wanted, BOOL backward, BOOL ignoreCase, ITextRangeProvider** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  std::wstring needle(wanted ? wanted : L"", wanted ? SysStringLen(wanted) : 0);
  if (needle.empty())
    return E_INVALIDARG;
  return withText([&](const LabelText& text) {
    std::wstring within = text.utf16().substr(start_, end_ - start_);
    if (ignoreCase) {
      toUpper(within);
      toUpper(needle);
    }
    const size_t at = backward ? within.rfind(needle) : within.find(needle);
    if (at != std::wstring::npos)
      *out = new TextRange(element_, start_ + at, start_ + at + needle.size());
    return S_OK;
  });
}

// Of the attributes, a label can honestly say only that it is read-only.
HRESULT TextRange::GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* out) {
  if (!out)
    return E_POINTER;
  VariantInit(out);
  return withText([&](const LabelText&) {
    if (attribute == kIsReadOnlyAttribute) {
      out->vt = VT_BOOL;
      out->boolVal = VARIANT_TRUE;
      return S_OK;
    }
    IUnknown* notSupported = nullptr;
    const HRESULT result = element_.notSupportedValue(&notSupported);
    if (SUCCEEDED(result)) {
      out->vt = VT_UNKNOWN;
      out->punkVal = notSupported;
    }
    return result;
  });
}

// Left, top, width and height of each line, on the screen; none for an
// empty range or a label not on screen.
HRESULT TextRange::GetBoundingRectangles(SAFEARRAY** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withText([&](const LabelText& text) {
    const std::vector<PixelRect> lines =
        text.showing() ? text.lineBoxes(start_, end_) : std::vector<PixelRect>();
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, ULONG(4 * lines.size()));
    if (!array)
      return E_OUTOFMEMORY;
    LONG i = 0;
    for (const PixelRect& r : lines) {
      double values[] = {double(r.x), double(r.y), double(r.width), double(r.height)};
      for (double& value : values) SafeArrayPutElement(array, &i, &value), ++i;
    }
    *out = array;
    return S_OK;
  });
}

HRESULT TextRange::GetEnclosingElement(IRawElementProviderSimple** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!element_.node())
    return kNotAvailable;
  *out = &element_;
  element_.AddRef();
  return S_OK;
}

// At most `maxLength` UTF-16 units (-1: no limit), never half a pair.
HRESULT TextRange::GetText(int maxLength, BSTR* out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (maxLength < -1)
    return E_INVALIDARG;
  return withText([&](const LabelText& text) {
    const wchar_t* from = text.utf16().data() + start_;
    size_t length = end_ - start_;
    if (maxLength >= 0 && length > size_t(maxLength)) {
      length = size_t(maxLength);
      if (length > 0 && isHighSurrogate(from[length - 1]))
        --length;
    }
    *out = SysAllocStringLen(from, UINT(length));
    return *out ? S_OK : E_OUTOFMEMORY;
  });
}

// An empty range moves as a point; any other moves its start and then
// spans the unit there, so it never ends up past the last unit.
HRESULT TextRange::Move(TextUnit unit, int count, int* moved) {
  if (!moved)
    return E_POINTER;
  *moved = 0;
  if (!known(unit))
    return E_INVALIDARG;
  return withText([&](const LabelText& text) {
    const std::vector<size_t> b = text.boundaries(unit);
    const bool empty = start_ == end_;
    size_t pos = start_;
    *moved = moveOver(b, pos, count);
    if (empty) {
      start_ = end_ = pos;
      return S_OK;
    }
    if (pos == text.size()) {
      pos = before(b, pos);
      *moved -= *moved > 0 ? 1 : 0;
    }
    start_ = atOrBefore(b, pos);
    end_ = after(b, start_);
    return S_OK;
  });
}

HRESULT TextRange::MoveEndpointByUnit(TextPatternRangeEndpoint which, TextUnit unit, int count,
                                      int* moved) {
  if (!moved)
    return E_POINTER;
  *moved = 0;
  if (!known(which) || !known(unit))
    return E_INVALIDARG;
  return withText([&](const LabelText& text) {
    *moved = moveOver(text.boundaries(unit), endpoint(which), count);
    keepOrdered(which);
    return S_OK;
  });
}

HRESULT TextRange::MoveEndpointByRange(TextPatternRangeEndpoint which, ITextRangeProvider* target,
                                       TextPatternRangeEndpoint targetEndpoint) {
  TextRange* other = sameLabel(target);
  if (!other || !known(which) || !known(targetEndpoint))
    return E_INVALIDARG;
  return withText([&](const LabelText& text) {
    endpoint(which) = std::min(other->endpoint(targetEndpoint), text.size());
    keepOrdered(which);
    return S_OK;
  });
}

// A label's text cannot be selected.
HRESULT TextRange::Select() {
  return element_.node() ? kInvalidOperation : kNotAvailable;
}

HRESULT TextRange::AddToSelection() {
  return Select();
}

HRESULT TextRange::RemoveFromSelection() {
  return Select();
}

// A label shows all of its text where it is.
HRESULT TextRange::ScrollIntoView(BOOL) {
  return element_.node() ? S_OK : kNotAvailable;
}

// Labels hold no elements inside their text.
HRESULT TextRange::GetChildren(SAFEARRAY** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return withText([&](const LabelText&) { return unknownArray({}, out); });
}

}  // namespace gui::backends::win32::uia
