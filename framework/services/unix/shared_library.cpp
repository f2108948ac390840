#include "framework/services/unix/shared_library.h"

#include <dlfcn.h>

#include <string_view>

namespace gui::services::unix {

std::string SharedLibrary::open(Binding binding) {
  if (handle_)
    return {};
  handle_ = dlopen(soname_, (binding == Binding::lazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
  if (handle_)
    return {};
  // dlerror's own words start with the soname when it is the library
  // itself that was not found; said once is enough.
  std::string_view detail = dlerror();
  const std::string prefix = std::string(soname_) + ": ";
  if (detail.starts_with(prefix))
    detail.remove_prefix(prefix.size());
  return "cannot load " + std::string(soname_) + ": " + std::string(detail);
}

void SharedLibrary::close() {
  if (handle_)
    dlclose(handle_);
  handle_ = nullptr;
}

void* SharedLibrary::lookup(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace gui::services::unix
