// A library opened at run time by its soname instead of linked, for a part
// of the program that not every run needs: until it is opened the process
// maps nothing of it, and closed it takes its code out again.
#pragma once

#include <string>

#include "framework/base/errors.h"

namespace gui::services::unix {

class SharedLibrary {
 public:
  // Lazy binding resolves a function on its first call, which saves the
  // loading time of functions never called; now resolves them all at once,
  // so that a library missing beneath fails here and not in mid-call.
  enum class Binding { lazy, now };

  explicit SharedLibrary(const char* soname) : soname_(soname) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  const char* soname() const { return soname_; }
  bool isOpen() const { return handle_ != nullptr; }

  // Opens it, its symbols kept out of the global scope: "" once open, else
  // "cannot load <soname>: <why>".
  std::string open(Binding binding);
  void close();
  // Opens it, throwing PlatformError when it cannot be, and runs `setUp`,
  // closing it again when that throws.
  template <class SetUp>
  void openAnd(Binding binding, SetUp setUp) {
    if (std::string failure = open(binding); !failure.empty())
      throw PlatformError(failure);
    try {
      setUp();
    } catch (...) {
      close();
      throw;
    }
  }

  // Looks `name` up into `slot`: "", or "<soname> has no <name>" with
  // `slot` null.
  template <class Pointer>
  std::string find(Pointer& slot, const char* name) const {
    slot = reinterpret_cast<Pointer>(lookup(name));
    return slot ? std::string() : std::string(soname_) + " has no " + name;
  }
  // The same, throwing PlatformError with that message.
  template <class Pointer>
  void require(Pointer& slot, const char* name) const {
    if (std::string failure = find(slot, name); !failure.empty())
      throw PlatformError(failure);
  }

 private:
  void* lookup(const char* name) const;

  const char* soname_;
  void* handle_ = nullptr;
};

}  // namespace gui::services::unix
