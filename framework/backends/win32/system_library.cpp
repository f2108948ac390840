#include "framework/backends/win32/system_library.h"

namespace gui::backends::win32 {

HMODULE user32() {
  return GetModuleHandleW(L"user32.dll");
}

// Only the system directory is searched, so that a DLL of the same name next
// to the executable is never loaded instead.
SystemLibrary::SystemLibrary(const wchar_t* name)
    : module_(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}

SystemLibrary::~SystemLibrary() {
  if (module_)
    FreeLibrary(module_);
}

}  // namespace gui::backends::win32
