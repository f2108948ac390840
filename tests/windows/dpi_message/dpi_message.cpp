// Sends the overlay's window the WM_DPICHANGED Windows sends when its
// display's scale changes, for the end-to-end test under Wine: the new DPI
// and the window rectangle Windows suggests for it. The message carries a
// pointer to the rectangle, which is not copied between processes, so the
// rectangle is written into the window's own process first.
// Exit code 0 once the window has handled the message; otherwise 1, with the
// step that failed.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

int fail(const char* step) {
  std::printf("failed: %s (Windows error %lu)\n", step, GetLastError());
  return 1;
}

int send(HWND window, UINT dpi, const RECT& suggested) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process)
    return fail("OpenProcess");
  void* remote =
      VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  int code = 0;
  DWORD_PTR result = 0;
  if (!remote) {
    code = fail("VirtualAllocEx");
  } else if (!WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
    code = fail("WriteProcessMemory");
  } else if (!SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                  reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000,
                                  &result)) {
    code = fail("SendMessageTimeout");
  }
  if (remote)
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 7) {
    std::printf("usage: dpi_message WINDOW-TITLE DPI LEFT TOP RIGHT BOTTOM\n");
    return 2;
  }
  const HWND window = FindWindowW(nullptr, argv[1]);
  if (!window)
    return fail("FindWindow");
  const RECT suggested{std::wcstol(argv[3], nullptr, 10), std::wcstol(argv[4], nullptr, 10),
                       std::wcstol(argv[5], nullptr, 10), std::wcstol(argv[6], nullptr, 10)};
  const int code = send(window, UINT(std::wcstoul(argv[2], nullptr, 10)), suggested);
  std::fflush(stdout);
  return code;
}
