// The Text pattern of a label's element, as the AT-SPI bridge gives a label
// the Text interface: the whole text as one read-only document with no
// selection, its ranges in uia_text_range.h. It holds a reference to the
// element; once that is detached (the label went), every call answers
// "element not available".
#pragma once

#include "framework/backends/win32/uia_com_object.h"
#include "framework/backends/win32/uia_provider.h"
#include "framework/backends/win32/uia_text_api.h"

namespace gui::backends::win32::uia {

class TextPattern final : public ComObject<ITextProvider> {
 public:
  // Starts with one reference, the caller's.
  explicit TextPattern(Provider& element);

  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                           ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(SupportedTextSelection* out) override;

 private:
  ~TextPattern() override;

  Provider& element_;  // one reference
};

}  // namespace gui::backends::win32::uia
