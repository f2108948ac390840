/*
 * Connects the accessible tree to UI Automation through a map of providers keyed by node. A
 * client's first request reaches getObject, which makes the provider of the window's frame;
 * stateChanged looks for that entry before it raises anything. Entries leave through detach or
 * nodeGone, which detach the provider before giving up the map's reference.
 */
#include "framework/backends/win32/uia_host.h"

#include <oleauto.h>

#include <exception>

namespace gui::backends::win32::uia {

Host::~Host() {
  // The map holds plain pointers, so the references must be released here; this also stops the
  // tree from calling a host that is gone.
  setTree(nullptr);
}

void Host::setTree(platform::AccessibleTree* tree) {
  if (tree_)
    tree_->setEvents(nullptr);
  // The keys are nodes of the old tree, so no entry may survive into the next one.
  detach(nullptr, true);
  tree_ = tree;
  if (tree_)
    tree_->setEvents(this);
}

bool Host::getObject(HWND hwnd, const platform::NativeWindow& window, WPARAM wParam, LPARAM lParam,
                     LRESULT& result) {
  // Only the low 32 bits are compared, so that -25 matches even if it arrives zero-extended as
  // 0xFFFFFFE7 in a 64-bit LPARAM.
  if (LONG(lParam) != kRootObjectId || !tree_ || !api_.available())
    return false;
  // Called from the window procedure: nothing may unwind into Windows.
  try {
    platform::AccessibleNode* frame = tree_->frameOf(window);
    if (!frame)
      return false;
    result = api_.returnProvider(hwnd, wParam, lParam, providerOf(frame, hwnd));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Host::windowGone(HWND hwnd) {
  // A window without providers has given UI Automation nothing to let go of.
  bool served = false;
  for (const auto& [node, provider] : providers_) served = served || provider->window() == hwnd;
  if (!served)
    return;
  // Tells UI Automation to let go of the window's root.
  api_.returnProvider(hwnd, 0, 0, nullptr);
  detach(hwnd, false);
}

void Host::detach(HWND window, bool everyWindow) {
  for (auto it = providers_.begin(); it != providers_.end();) {
    if (!everyWindow && it->second->window() != window) {
      ++it;
      continue;
    }
    it->second->detach();
    // Drops only the map's reference; a client that holds its own keeps the detached object alive.
    it->second->Release();
    it = providers_.erase(it);
  }
}

Provider* Host::providerOf(platform::AccessibleNode* node, HWND window) {
  if (!node)
    return nullptr;
  // A new node gets a null entry, filled in place through the reference. An existing provider
  // keeps the window it was made with, whatever `window` says.
  Provider*& provider = providers_[node];
  if (!provider)
    provider = new Provider(*node, window, nextId_++, *this);  // the map's reference
  return provider;
}

HRESULT Host::hostProvider(HWND window, IRawElementProviderSimple** provider) {
  return api_.hostFromHwnd(window, provider);
}

// Only in windows a client has asked for: elsewhere there is nobody to tell.
void Host::stateChanged(platform::AccessibleNode& node, platform::AccessibleState state, bool on) {
  const auto root = providers_.find(node.window());
  if (root == providers_.end())
    return;
  Provider* provider = providerOf(&node, root->second->window());
  switch (state) {
    case platform::AccessibleState::Focused:
      if (on)
        api_.raiseEvent(provider, kFocusChangedEvent);
      break;
    case platform::AccessibleState::Showing:
      // Only the frame's own showing or hiding counts as the window opening or closing; that of a
      // node inside it raises nothing.
      if (&node == root->first)
        api_.raiseEvent(provider, on ? kWindowOpenedEvent : kWindowClosedEvent);
      break;
    case platform::AccessibleState::Busy: {
      // The status as ItemStatus reads it, before and after.
      VARIANT before, after;
      before.vt = after.vt = VT_BSTR;
      before.bstrVal = SysAllocString(on ? L"" : L"Busy");
      after.bstrVal = SysAllocString(on ? L"Busy" : L"");
      api_.raisePropertyChanged(provider, kItemStatus, before, after);
      VariantClear(&before);
      VariantClear(&after);
      break;
    }
    case platform::AccessibleState::Active:
      break;  // Windows tells of activation itself, from the window
  }
}

void Host::nodeGone(platform::AccessibleNode& node) {
  const auto found = providers_.find(&node);
  if (found == providers_.end())
    return;
  found->second->detach();
  found->second->Release();
  // The key is an address, so a later node allocated there would otherwise be given this detached
  // provider.
  providers_.erase(found);
}

}  // namespace gui::backends::win32::uia
