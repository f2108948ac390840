// The framework's error types. Everything the framework throws derives from
// gui::Error, so the program's start path can report it and exit with 1.
#pragma once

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

}  // namespace gui
