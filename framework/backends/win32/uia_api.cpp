#include "framework/backends/win32/uia_api.h"

namespace gui::backends::win32::uia {

Api::Api()
    : library_(L"uiautomationcore.dll"),
      returnProvider_(findFunction<ReturnProvider>(library_.get(), "UiaReturnRawElementProvider")),
      hostFromHwnd_(findFunction<HostFromHwnd>(library_.get(), "UiaHostProviderFromHwnd")),
      raiseEvent_(findFunction<RaiseEvent>(library_.get(), "UiaRaiseAutomationEvent")) {}

LRESULT Api::returnProvider(HWND hwnd, WPARAM wParam, LPARAM lParam,
                            IRawElementProviderSimple* provider) const {
  return returnProvider_ ? returnProvider_(hwnd, wParam, lParam, provider) : 0;
}

HRESULT Api::hostFromHwnd(HWND hwnd, IRawElementProviderSimple** provider) const {
  *provider = nullptr;
  return hostFromHwnd_ ? hostFromHwnd_(hwnd, provider) : E_NOTIMPL;
}

void Api::raiseEvent(IRawElementProviderSimple* provider, EVENTID event) const {
  if (raiseEvent_)
    raiseEvent_(provider, event);
}

}  // namespace gui::backends::win32::uia
