// Access to Windows functions that older versions of Windows lack. Looking
// them up at run time keeps the executable's imports to DLLs that every
// supported Windows has, and lets the program fall back where one is missing.
#pragma once

#include <windows.h>

namespace gui::backends::win32 {

// The function `name` of `module`, or nullptr when the module or the function
// is not there.
template <class Function>
Function* findFunction(HMODULE module, const char* name) {
  if (!module)
    return nullptr;
  // GetProcAddress returns a generic function pointer; going through void*
  // states that the caller knows the real signature.
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// user32.dll, which the executable imports, so it is always loaded.
HMODULE user32();

// A DLL from the system directory that may be missing; get() is null then.
class SystemLibrary {
 public:
  explicit SystemLibrary(const wchar_t* name);
  ~SystemLibrary();
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

}  // namespace gui::backends::win32
