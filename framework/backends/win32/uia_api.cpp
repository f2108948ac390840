/*
 * Looks up UI Automation's functions once, in the constructor, and wraps each pointer so that
 * callers need no null checks. Where a function is missing, the calls with a result return 0 or
 * E_NOTIMPL and the event calls do nothing.
 */
#include "framework/backends/win32/uia_api.h"

namespace gui::backends::win32::uia {

// Members are initialised in the order of their declaration, so library_ must stay declared before
// the pointers that are looked up in it.
Api::Api()
    : library_(L"uiautomationcore.dll"),
      returnProvider_(findFunction<ReturnProvider>(library_.get(), "UiaReturnRawElementProvider")),
      hostFromHwnd_(findFunction<HostFromHwnd>(library_.get(), "UiaHostProviderFromHwnd")),
      raiseEvent_(findFunction<RaiseEvent>(library_.get(), "UiaRaiseAutomationEvent")),
      raisePropertyChanged_(findFunction<RaisePropertyChanged>(
          library_.get(), "UiaRaiseAutomationPropertyChangedEvent")),
      notSupportedValue_(
          findFunction<ReservedValue>(library_.get(), "UiaGetReservedNotSupportedValue")) {}

LRESULT Api::returnProvider(HWND hwnd, WPARAM wParam, LPARAM lParam,
                            IRawElementProviderSimple* provider) const {
  return returnProvider_ ? returnProvider_(hwnd, wParam, lParam, provider) : 0;
}

HRESULT Api::hostFromHwnd(HWND hwnd, IRawElementProviderSimple** provider) const {
  *provider = nullptr;
  return hostFromHwnd_ ? hostFromHwnd_(hwnd, provider) : E_NOTIMPL;
}

void Api::raiseEvent(IRawElementProviderSimple* provider, EVENTID event) const {
  // The HRESULT is dropped: a caller does not learn that an event could not be raised.
  if (raiseEvent_)
    raiseEvent_(provider, event);
}

void Api::raisePropertyChanged(IRawElementProviderSimple* provider, PROPERTYID property,
                               const VARIANT& before, const VARIANT& after) const {
  // The VARIANTs go by value as shallow copies, so the strings in them remain the caller's to
  // free.
  if (raisePropertyChanged_)
    raisePropertyChanged_(provider, property, before, after);
}

HRESULT Api::notSupportedValue(IUnknown** value) const {
  *value = nullptr;
  return notSupportedValue_ ? notSupportedValue_(value) : E_NOTIMPL;
}

}  // namespace gui::backends::win32::uia
