// A range [start, end) of a label's text, in UTF-16 units, as UI Automation
// reads and moves it. It holds a reference to the label's element provider
// and asks its node for the text on each call; once the element is detached
// (the label went), every call answers "element not available". A label has
// no selection and nothing to scroll.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/backends/win32/uia_com_object.h"
#include "framework/backends/win32/uia_label_text.h"
#include "framework/backends/win32/uia_provider.h"
#include "framework/backends/win32/uia_text_api.h"

namespace gui::backends::win32::uia {

class TextRange final : public ComObject<ITextRangeProvider> {
 public:
  // Starts with one reference, the caller's.
  TextRange(Provider& element, size_t start, size_t end);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* out) override;
  HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint endpoint,
                                             ITextRangeProvider* target,
                                             TextPatternRangeEndpoint targetEndpoint,
                                             int* out) override;
  HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) override;
  HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                          ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                     ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** out) override;
  HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) override;
  HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* moved) override;
  HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit,
                                               int count, int* moved) override;
  HRESULT STDMETHODCALLTYPE MoveEndpointByRange(TextPatternRangeEndpoint endpoint,
                                                ITextRangeProvider* target,
                                                TextPatternRangeEndpoint targetEndpoint) override;
  HRESULT STDMETHODCALLTYPE Select() override;
  HRESULT STDMETHODCALLTYPE AddToSelection() override;
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
  HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override;
  HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** out) override;

 private:
  ~TextRange() override;
  // withLabelText, the endpoints kept inside the text first.
  template <class Call>
  HRESULT withText(Call call);
  // `range` when it is a range of the same label; borrowed.
  TextRange* sameLabel(ITextRangeProvider* range) const;
  size_t& endpoint(TextPatternRangeEndpoint which) {
    return which == TextPatternRangeEndpoint_Start ? start_ : end_;
  }
  // After one endpoint moved: the other follows it if they crossed.
  void keepOrdered(TextPatternRangeEndpoint moved);

  Provider& element_;  // one reference
  size_t start_, end_;
};

// Runs `call` with the text of `element`'s label, or answers "element not
// available" once the label went.
template <class Call>
HRESULT withLabelText(Provider& element, Call call) {
  platform::AccessibleNode* node = element.node();
  if (!node)
    return kNotAvailable;
  return guarded([&] { return call(LabelText(*node)); });
}

// An array of COM objects (ranges, elements) as UI Automation takes them,
// holding references of its own; the references in `items` are given up.
HRESULT unknownArray(const std::vector<IUnknown*>& items, SAFEARRAY** out);

}  // namespace gui::backends::win32::uia

// Asked of a range handed back to us, to tell our ranges from any other.
__CRT_UUID_DECL(gui::backends::win32::uia::TextRange, 0x93d5b6b9, 0xc187, 0x4363, 0xb3, 0x06, 0x3d,
                0xe9, 0x82, 0x1e, 0x73, 0x28)
