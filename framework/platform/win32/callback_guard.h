// Window procedures are called by Windows, and a C++ exception must not
// unwind through the system's frames. Listener calls made from a window
// procedure run guarded: the exception is held and thrown again once control
// is back in our own message loop.
#pragma once

#include <exception>
#include <utility>

namespace gui::platform::win32 {

void holdCallbackError(std::exception_ptr error);

// Throws the exception a guarded call held, if any, and forgets it.
void rethrowCallbackError();

template <class Call>
void guardCallback(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (...) {
    holdCallbackError(std::current_exception());
  }
}

}  // namespace gui::platform::win32
