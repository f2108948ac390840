// The parts of UI Automation the providers use. uiautomationcore.dll is
// looked up at run time (Windows 7 and later have it; without it the window
// simply answers no automation client). The toolchain's headers lack the
// Invoke pattern's interface and a few documented constants, and its API
// header does not compile as C++: those are declared here.
#pragma once

#include <ole2.h>
#include <uiautomationcore.h>
#include <windows.h>

#include "framework/backends/win32/system_library.h"

MIDL_INTERFACE("54fcb24b-e18e-47a2-b4d3-eccbe77599a2")
IInvokeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
__CRT_UUID_DECL(IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75,
                0x99, 0xa2)

namespace gui::backends::win32::uia {

constexpr LONG kRootObjectId = -25;  // WM_GETOBJECT's lParam when UI Automation asks
constexpr int kAppendRuntimeId = 3;
constexpr PATTERNID kInvokePattern = 10000;
constexpr EVENTID kFocusChangedEvent = 20005, kWindowOpenedEvent = 20016,
                  kWindowClosedEvent = 20017;
constexpr PROPERTYID kProcessId = 30002, kControlType = 30003, kName = 30005,
                     kHasKeyboardFocus = 30008, kIsKeyboardFocusable = 30009, kIsEnabled = 30010,
                     kAutomationId = 30011, kHelpText = 30013, kIsControlElement = 30016,
                     kIsContentElement = 30017, kIsOffscreen = 30022, kFrameworkId = 30024,
                     kItemStatus = 30026, kIsDialog = 30174;
constexpr long kButton = 50000, kImage = 50006, kText = 50020, kWindow = 50032;
constexpr HRESULT kNotEnabled = HRESULT(0x80040200),  // UIA_E_ELEMENTNOTENABLED
    kNotAvailable = HRESULT(0x80040201);              // UIA_E_ELEMENTNOTAVAILABLE

class Api {
 public:
  using RaiseEvent = HRESULT WINAPI(IRawElementProviderSimple*, EVENTID);
  using RaisePropertyChanged = HRESULT WINAPI(IRawElementProviderSimple*, PROPERTYID, VARIANT,
                                              VARIANT);

  Api();
  bool available() const { return returnProvider_ && hostFromHwnd_; }
  // Events go to these instead of UI Automation (for tests).
  void divert(RaiseEvent* event, RaisePropertyChanged* propertyChanged) {
    raiseEvent_ = event;
    raisePropertyChanged_ = propertyChanged;
  }

  LRESULT returnProvider(HWND hwnd, WPARAM wParam, LPARAM lParam,
                         IRawElementProviderSimple* provider) const;
  HRESULT hostFromHwnd(HWND hwnd, IRawElementProviderSimple** provider) const;
  void raiseEvent(IRawElementProviderSimple* provider, EVENTID event) const;
  void raisePropertyChanged(IRawElementProviderSimple* provider, PROPERTYID property,
                            const VARIANT& before, const VARIANT& after) const;
  // The reserved value that says a text attribute is not supported.
  HRESULT notSupportedValue(IUnknown** value) const;

 private:
  using ReturnProvider = LRESULT WINAPI(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
  using HostFromHwnd = HRESULT WINAPI(HWND, IRawElementProviderSimple**);
  using ReservedValue = HRESULT WINAPI(IUnknown**);

  SystemLibrary library_;
  ReturnProvider* returnProvider_;
  HostFromHwnd* hostFromHwnd_;
  RaiseEvent* raiseEvent_;
  RaisePropertyChanged* raisePropertyChanged_;
  ReservedValue* notSupportedValue_;
};

}  // namespace gui::backends::win32::uia
