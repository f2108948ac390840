// The UI Automation provider of one accessible node: a fragment of its
// window's tree (the frame is the fragment root, hosted by the window), with
// the Invoke pattern where the node has an action and the Text pattern on
// labels (uia_text_provider.h). Reference counted as COM wants; the host
// holds one reference and detaches the provider before the node goes, after
// which every call answers "element not available".
#pragma once

#include <atomic>
#include <exception>

#include "framework/backends/win32/uia_api.h"
#include "framework/platform/accessible_node.h"

namespace gui::backends::win32::uia {

class Provider;

// Runs a call into the core, which only reads state or queues work; no
// exception may unwind into UI Automation, so a failure is its E_FAIL.
template <class Call>
HRESULT guarded(Call call) {
  try {
    return call();
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

// What providers need from the host that made them.
class ProviderHost {
 public:
  // The provider of `node` in `window` (made on first use); borrowed, null
  // for null.
  virtual Provider* providerOf(platform::AccessibleNode* node, HWND window) = 0;
  virtual HRESULT hostProvider(HWND window, IRawElementProviderSimple** provider) = 0;
  virtual HRESULT notSupportedValue(IUnknown** value) = 0;

 protected:
  ~ProviderHost() = default;
};

class Provider final : public IRawElementProviderSimple,
                       public IRawElementProviderFragment,
                       public IRawElementProviderFragmentRoot,
                       public IInvokeProvider {
 public:
  // Starts with one reference, the caller's.
  Provider(platform::AccessibleNode& node, HWND window, int id, ProviderHost& host);
  void detach() { node_ = nullptr; }
  // Null once detached.
  platform::AccessibleNode* node() const { return node_; }
  HWND window() const { return window_; }
  HRESULT notSupportedValue(IUnknown** value) { return host_.notSupportedValue(value); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override;
  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction,
                                     IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override;
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE SetFocus() override;
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override;
  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y,
                                                     IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override;
  // IInvokeProvider
  HRESULT STDMETHODCALLTYPE Invoke() override;

 private:
  ~Provider() = default;
  bool isFrame() const;
  bool canInvoke() const;
  bool hasText() const;
  // Hands out the provider of `node` as a fragment, with a reference.
  HRESULT fragment(platform::AccessibleNode* node, IRawElementProviderFragment** out);
  platform::AccessibleNode* frame() const;

  std::atomic<ULONG> references_{1};
  platform::AccessibleNode* node_;
  HWND window_;
  int id_;
  ProviderHost& host_;
};

}  // namespace gui::backends::win32::uia
