// What the in-process UI Automation tests share: the overlay shown on the
// headless backend with its accessible tree and a provider host whose events
// are recorded instead of raised, and the reading of providers' answers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/accessibility/control_tree.h"
#include "framework/backends/win32/uia_host.h"
#include "framework/core/application.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

namespace uia_testing {

using gui::backends::win32::uia::Provider;

// Takes a reference for the test's scope.
template <class Interface = IRawElementProviderFragment>
struct Ref {
  Interface* p = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p)
      p->Release();
  }
  Interface** out() { return &p; }
  Interface* operator->() const { return p; }
};

inline IRawElementProviderSimple* simple(IRawElementProviderFragment* fragment) {
  return static_cast<Provider*>(fragment);
}

// A string as the tests compare it (the texts they read are ASCII).
inline std::string narrow(const wchar_t* wide, size_t length) {
  std::string out;
  for (size_t i = 0; i < length; ++i) out += char(wide[i]);
  return out;
}

inline std::string narrow(const VARIANT& v) {
  return v.vt == VT_BSTR ? narrow(v.bstrVal, SysStringLen(v.bstrVal)) : std::string();
}

inline std::string text(IRawElementProviderSimple* provider, PROPERTYID property) {
  VARIANT v;
  provider->GetPropertyValue(property, &v);
  const std::string out = v.vt == VT_EMPTY ? "(empty)" : narrow(v);
  VariantClear(&v);
  return out;
}

inline long number(IRawElementProviderSimple* provider, PROPERTYID property) {
  VARIANT v;
  provider->GetPropertyValue(property, &v);
  const long value = v.vt == VT_I4 ? v.lVal : v.vt == VT_BOOL ? (v.boolVal ? 1 : 0) : -1;
  VariantClear(&v);
  return value;
}

// What the host raised, in place of UI Automation: the provider, the event
// or property, and for a property its values before and after.
struct Raised {
  IRawElementProviderSimple* provider;
  int id;
  std::string before, after;
  bool operator==(const Raised&) const = default;
};
inline std::vector<Raised> raised;

inline HRESULT WINAPI raiseEvent(IRawElementProviderSimple* provider, EVENTID event) {
  raised.push_back({provider, int(event), "", ""});
  return S_OK;
}

inline HRESULT WINAPI raisePropertyChanged(IRawElementProviderSimple* provider, PROPERTYID property,
                                           VARIANT before, VARIANT after) {
  raised.push_back({provider, int(property), narrow(before), narrow(after)});
  return S_OK;
}

class Providers : public testing::Test {
 protected:
  Providers() : tree("Tessaril") {
    gui::Application->CreateForm(FrmLoading);
    host.divertEvents(raiseEvent, raisePropertyChanged);
    host.setTree(&tree);
    raised.clear();
  }
  ~Providers() override { host.setTree(nullptr); }
  void whileShown(std::function<void()> check) {
    fx.backend().at(fx.backend().now() + 0.1, [check] {
      check();
      gui::Application->Terminate();
    });
    gui::Application->Run();
  }
  Provider* root() { return host.providerOf(tree.root().children().at(0), nullptr); }

  testing_support::HeadlessFixture fx;
  gui::accessibility::ControlTree tree;
  gui::backends::win32::uia::Host host;
};

}  // namespace uia_testing
