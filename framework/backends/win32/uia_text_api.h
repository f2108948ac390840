// The Text pattern's interfaces and constants, which the toolchain's UI
// Automation headers lack; declared as documented, in the documented order.
#pragma once

#include "framework/backends/win32/uia_api.h"

namespace gui::backends::win32::uia {

// Calls carry these as plain numbers, so the values are part of the interface. known() in
// uia_text_range.cpp accepts everything from TextUnit_Character to TextUnit_Document, so those two
// must stay the lowest and the highest.
enum TextUnit {
  TextUnit_Character = 0,
  TextUnit_Format = 1,
  TextUnit_Word = 2,
  TextUnit_Line = 3,
  TextUnit_Paragraph = 4,
  TextUnit_Page = 5,
  TextUnit_Document = 6
};
enum TextPatternRangeEndpoint {
  TextPatternRangeEndpoint_Start = 0,
  TextPatternRangeEndpoint_End = 1
};
// None is the one value TextPattern reports.
enum SupportedTextSelection { SupportedTextSelection_None = 0 };

// Passed by value to RangeFromPoint, so its size and layout are part of the call.
struct UiaPoint {
  double x, y;
};

constexpr PATTERNID kTextPattern = 10014;
constexpr PROPERTYID kIsTextPatternAvailable = 30040;
// The one attribute that ranges answer with a value; for others they return the host's
// not-supported object.
constexpr TEXTATTRIBUTEID kIsReadOnlyAttribute = 40015;
// The cast is needed because the number does not fit a signed 32-bit HRESULT as a positive value.
// Ranges return it for selection calls on a live label.
constexpr HRESULT kInvalidOperation = HRESULT(0x80131509);  // UIA_E_INVALIDOPERATION

// Their identifiers are declared below, outside the namespace.
struct ITextRangeProvider : public IUnknown {
  // Callers reach a method by its place in the table, after the three of IUnknown: Clone is the
  // fourth. Inserting, removing or reordering one sends later calls to the wrong method.
  virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint endpoint,
                                                     ITextRangeProvider* target,
                                                     TextPatternRangeEndpoint targetEndpoint,
                                                     int* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value,
                                                  BOOL backward, ITextRangeProvider** out) = 0;
  // A BSTR carries its own length, which TextRange reads with SysStringLen instead of looking for
  // a terminator.
  virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                             ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) = 0;
  // A negative count moves backwards, and moved then carries the same sign.
  virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* moved) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint,
                                                       TextUnit unit, int count, int* moved) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  MoveEndpointByRange(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                      TextPatternRangeEndpoint targetEndpoint) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** out) = 0;
};

// Here too the order of the methods is the binary interface.
struct ITextProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                                   ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(SupportedTextSelection* out) = 0;
};

}  // namespace gui::backends::win32::uia

// Gives __uuidof its answer for each interface. The macro specializes a template of the global
// namespace, so it must stand outside ours and use full names.
__CRT_UUID_DECL(gui::backends::win32::uia::ITextRangeProvider, 0x5347ad7b, 0xc355, 0x46f8, 0xaf,
                0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63)
__CRT_UUID_DECL(gui::backends::win32::uia::ITextProvider, 0x3589c92c, 0x63f3, 0x4367, 0x99, 0xbb,
                0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2)
