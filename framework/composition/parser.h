// The stored composition format. A file is one object:
//
//   TClassName ComponentName {
//     Property: value          // properties first or mixed with children
//     Dotted.Property: value
//     TChildClass ChildName { ... }
//   }
//
// Values: numbers (12, 0.7, -3, #AARRGGBB), "strings", names (None, True,
// claBlack, FormShow), lists [a, b], tuples (x, y), records { Key: value },
// and asset("file") for a file embedded in the executable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/composition/error.h"
#include "framework/core/value.h"

namespace gui::composition {

struct PropertyNode {
  std::string name;
  SourcePos pos;
  Value value;
};

struct ObjectNode {
  std::string className;
  std::string name;
  SourcePos pos;  // of the class name
  std::vector<PropertyNode> properties;
  std::vector<ObjectNode> children;
};

// Objects and values may nest this deep, and no deeper.
constexpr int kMaxDepth = 32;

// Throws CompositionError. `asset` values come back with their file name in
// `text` and no bytes; the loader resolves them.
ObjectNode parse(std::string_view source, std::string_view sourceName);

}  // namespace gui::composition
