// UI Automation for the backend's windows: answers WM_GETOBJECT with the
// provider of the window's frame, keeps one provider per accessible node and
// raises its events (focus, the window opened and closed, the busy status).
// Until a client asks a window, nothing of it is made, and nothing is raised
// for it.
#pragma once

#include <map>

#include "framework/backends/win32/uia_api.h"
#include "framework/backends/win32/uia_provider.h"
#include "framework/platform/accessible_node.h"
#include "framework/platform/backend.h"

namespace gui::backends::win32::uia {

class Host final : public platform::AccessibleEvents, private ProviderHost {
 public:
  Host() = default;
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Null withdraws the tree: every provider handed out is detached first.
  void setTree(platform::AccessibleTree* tree);
  // WM_GETOBJECT of `window`: true, with the message's result, when it
  // asks for UI Automation's root and the window has a frame in the tree.
  // Throws nothing.
  bool getObject(HWND hwnd, const platform::NativeWindow& window, WPARAM wParam, LPARAM lParam,
                 LRESULT& result);
  // The window is being destroyed: its providers are detached.
  void windowGone(HWND hwnd);
  void stateChanged(platform::AccessibleNode& node, platform::AccessibleState state,
                    bool on) override;
  void nodeGone(platform::AccessibleNode& node) override;
  // What would be raised goes to these instead (for tests).
  void divertEvents(Api::RaiseEvent* event, Api::RaisePropertyChanged* propertyChanged) {
    api_.divert(event, propertyChanged);
  }

  // The provider of `node` (made on first use); borrowed. For tests.
  Provider* providerOf(platform::AccessibleNode* node, HWND window) override;

 private:
  HRESULT hostProvider(HWND window, IRawElementProviderSimple** provider) override;
  HRESULT notSupportedValue(IUnknown** value) override { return api_.notSupportedValue(value); }
  void detach(HWND window, bool everyWindow);

  Api api_;
  platform::AccessibleTree* tree_ = nullptr;
  std::map<platform::AccessibleNode*, Provider*> providers_;  // one reference each
  int nextId_ = 1;
};

}  // namespace gui::backends::win32::uia
