#include "framework/platform/win32/callback_guard.h"

namespace gui::platform::win32 {
namespace {

// The program has one UI thread; windows and their messages all live on it.
std::exception_ptr heldError;

}  // namespace

void holdCallbackError(std::exception_ptr error) {
  // The first error is the one worth reporting; later ones are often its
  // consequences.
  if (!heldError)
    heldError = std::move(error);
}

void rethrowCallbackError() {
  if (!heldError)
    return;
  std::rethrow_exception(std::exchange(heldError, nullptr));
}

}  // namespace gui::platform::win32
