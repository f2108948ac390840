// A screen reader's first step through UI Automation, for the end-to-end
// test under Wine: finds the overlay's window by its title, takes its UI
// Automation node from this other process (WM_GETOBJECT, the window's
// provider marshalled by UI Automation) and prints the frame's properties.
// (Wine 8 answers no fragment property such as the bounds through it.)
//
// Wine 8 has no IUIAutomation (its class factory is unimplemented), so this
// client uses the node API of uiautomationcore.dll underneath it. Wine 8
// deadlocks when a client navigates from a hosted root to its children
// (its provider thread waits on the window's thread, which waits on it), so
// the walk to the button and its Invoke are tested in process instead.
// Exit code 0 once the properties were read; otherwise 1, with the step
// that failed.
#include <ole2.h>
#include <uiautomationcore.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using Node = void*;  // HUIANODE

constexpr PROPERTYID kControlType = 30003, kName = 30005, kHelpText = 30013;

// The node API, looked up in uiautomationcore.dll (there is no import
// library for it in the toolchain).
struct Api {
  HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
  template <class F>
  F* get(const char* name) {
    return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
  }
  HRESULT(WINAPI* nodeFromHandle)
  (HWND, Node*) = get<HRESULT WINAPI(HWND, Node*)>("UiaNodeFromHandle");
  HRESULT(WINAPI* property)
  (Node, PROPERTYID,
   VARIANT*) = get<HRESULT WINAPI(Node, PROPERTYID, VARIANT*)>("UiaGetPropertyValue");
  BOOL(WINAPI* releaseNode)(Node) = get<BOOL WINAPI(Node)>("UiaNodeRelease");

  bool complete() const { return nodeFromHandle && property && releaseNode; }
};

int fail(const char* step, HRESULT hr) {
  std::printf("failed: %s (hr 0x%08lx)\n", step, static_cast<unsigned long>(hr));
  return 1;
}

std::string text(Api& api, Node node, PROPERTYID id) {
  VARIANT value;
  VariantInit(&value);
  std::string out = "(none)";
  if (SUCCEEDED(api.property(node, id, &value))) {
    if (value.vt == VT_BSTR) {
      out.clear();
      for (const wchar_t* c = value.bstrVal; c && *c; ++c) out += *c < 128 ? char(*c) : '?';
    } else if (value.vt == VT_I4) {
      out = std::to_string(value.lVal);
    }
  }
  VariantClear(&value);
  return out;
}

int run(Api& api, const wchar_t* title) {
  const HWND window = FindWindowW(nullptr, title);
  if (!window)
    return fail("FindWindow", E_FAIL);
  Node frame = nullptr;
  HRESULT hr = api.nodeFromHandle(window, &frame);
  if (FAILED(hr) || !frame)
    return fail("UiaNodeFromHandle", hr);
  std::printf("frame name=%s help=%s type=%s\n", text(api, frame, kName).c_str(),
              text(api, frame, kHelpText).c_str(), text(api, frame, kControlType).c_str());
  api.releaseNode(frame);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::printf("usage: uia_client WINDOW-TITLE\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  Api api;
  const int code = api.complete() ? run(api, argv[1]) : fail("uiautomationcore.dll", E_NOTIMPL);
  CoUninitialize();
  std::fflush(stdout);
  return code;
}
