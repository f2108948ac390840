// The framework's error types. Everything the framework throws derives from
// gui::Error, so the program's start path can report it and exit with 1.
#pragma once

#include <new>
#include <stdexcept>
#include <string>

namespace gui {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The platform could not give what was asked: no display, no font, a window
// that could not be made.
class PlatformError : public Error {
 public:
  using Error::Error;
};

// Image data that cannot be decoded, or that is larger than we accept.
class DecodeError : public Error {
 public:
  using Error::Error;
};

// What to tell the user about a failure. The standard library's own texts
// for a failed allocation ("std::bad_alloc", "cannot create std::vector
// larger than max_size()") name nothing the user could act on.
inline std::string describeFailure(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return "not enough memory";
  if (dynamic_cast<const std::length_error*>(&error))
    return "not enough memory: a size larger than can ever be allocated was asked for";
  return error.what();
}

}  // namespace gui
