// The Win32 backend's entry in the table of backends.
#pragma once

#include <memory>

#include "framework/platform/backend.h"

namespace gui::backends::win32 {

std::unique_ptr<platform::Backend> create(const platform::ProgramIdentity& identity);

}  // namespace gui::backends::win32
