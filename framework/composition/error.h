// A fault in a stored composition, at the line and column where it was found.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/errors.h"
#include "framework/core/value.h"

namespace gui::composition {

class CompositionError : public Error {
 public:
  CompositionError(std::string_view source, SourcePos pos, const std::string& message)
      : Error(std::string(source) + ":" + std::to_string(pos.line) + ":" +
              std::to_string(pos.column) + ": " + message),
        pos(pos) {}
  SourcePos pos;
};

}  // namespace gui::composition
