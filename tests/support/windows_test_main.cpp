// The Windows test programs' main. Built for MinGW, GoogleTest keeps its
// per-thread state (SCOPED_TRACE, a failed assertion) through a helper
// thread that it starts the first time a thread uses that state, and it
// does not wait for the helper to come up. Wine 8 kills a process that ends
// while one of its threads is still starting with SIGSEGV, so a short test
// crashed now and then on a busy machine after it had passed. Here the
// helper is started before any test and waited for.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

constexpr DWORD kStartTimeoutMs = 60000;

HANDLE threadStarted = nullptr;

void NTAPI onThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && threadStarted)
    SetEvent(threadStarted);
}

}  // namespace

// The loader calls the callbacks in these sections in each thread as it
// starts, once the thread is fully set up.
extern "C" __attribute__((section(".CRT$XLF"), used))
const PIMAGE_TLS_CALLBACK tessarilThreadEvent = onThreadEvent;

int main(int argc, char** argv) {
  // Nothing else in a test program starts a thread: the first one to start
  // from here on is GoogleTest's helper for the main thread.
  threadStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  { const testing::ScopedTrace first(__FILE__, __LINE__, "start"); }
  if (!threadStarted || WaitForSingleObject(threadStarted, kStartTimeoutMs) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "GoogleTest's helper thread did not start\n");
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
