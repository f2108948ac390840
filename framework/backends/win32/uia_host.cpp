#include "framework/backends/win32/uia_host.h"

#include <exception>

namespace gui::backends::win32::uia {

Host::~Host() {
  setTree(nullptr);
}

void Host::setTree(platform::AccessibleTree* tree) {
  if (tree_)
    tree_->setEvents(nullptr);
  detach(nullptr, true);
  tree_ = tree;
}

bool Host::getObject(HWND hwnd, const platform::NativeWindow& window, WPARAM wParam, LPARAM lParam,
                     LRESULT& result) {
  if (LONG(lParam) != kRootObjectId || !tree_ || !api_.available())
    return false;
  // Called from the window procedure: nothing may unwind into Windows.
  try {
    platform::AccessibleNode* frame = tree_->frameOf(window);
    if (!frame)
      return false;
    tree_->setEvents(this);
    result = api_.returnProvider(hwnd, wParam, lParam, providerOf(frame, hwnd));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Host::windowGone(HWND hwnd) {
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
    it->second->Release();
    it = providers_.erase(it);
  }
}

Provider* Host::providerOf(platform::AccessibleNode* node, HWND window) {
  if (!node)
    return nullptr;
  Provider*& provider = providers_[node];
  if (!provider)
    provider = new Provider(*node, window, nextId_++, *this);  // the map's reference
  return provider;
}

HRESULT Host::hostProvider(HWND window, IRawElementProviderSimple** provider) {
  return api_.hostFromHwnd(window, provider);
}

// Only in windows a client has asked for: elsewhere there is nobody to tell.
void Host::focusChanged(platform::AccessibleNode& node, bool focused) {
  platform::AccessibleNode* frame = &node;
  while (frame && frame->role() != platform::AccessibleRole::Frame) frame = frame->parent();
  const auto root = providers_.find(frame);
  if (focused && root != providers_.end())
    api_.raiseEvent(providerOf(&node, root->second->window()), kFocusChangedEvent);
}

}  // namespace gui::backends::win32::uia
