// A property value as the stored composition writes it, with the place it
// was written at so that a wrong value can be reported there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/base/errors.h"
#include "framework/base/geometry.h"
#include "framework/base/types.h"

namespace gui {

struct SourcePos {
  int line = 0;
  int column = 0;
};

// A value of the wrong kind or out of range, at the value's place.
class ValueError : public Error {
 public:
  ValueError(SourcePos pos, const std::string& message) : Error(message), pos(pos) {}
  SourcePos pos;
};

template <class E>
using EnumNames = std::initializer_list<std::pair<std::string_view, E>>;

// The range a property may take, the same for what a composition stores and
// for what a setter is given; layouts and drawing count on such bounds.
struct Bounds {
  double low, high;
};

// `value` when it lies within `bounds`; else throws gui::Error naming `what`.
float CheckedIn(float value, Bounds bounds, std::string_view what);

struct Value {
  enum class Kind { Number, String, Identifier, List, Tuple, Record, Resource };
  struct RecordField;

  Kind kind = Kind::Number;
  double number = 0;
  std::string text;                 // string, identifier, or resource name
  std::vector<Value> items;         // list or tuple
  std::vector<RecordField> fields;  // record
  std::span<const uint8_t> bytes;   // resource
  SourcePos pos;

  static Value Number(double n);

  // A finite number.
  double AsNumber() const;
  float AsFloat() const { return float(AsNumber()); }
  // A number within [low, high]; layouts and drawing count on such bounds.
  float AsFloatIn(double low, double high) const;
  float AsFloatIn(Bounds bounds) const { return AsFloatIn(bounds.low, bounds.high); }
  int AsInt() const;
  int AsIntIn(int low, int high) const;
  bool AsBool() const;
  const std::string& AsString() const;
  const std::string& AsIdentifier() const;
  TPointF AsPoint() const;
  TSizeF AsSize() const;
  TAlphaColor AsColor() const;
  std::span<const uint8_t> AsResource() const;
  const std::vector<Value>& AsList() const;
  // A record's field; throws when it is missing.
  const Value& Field(std::string_view name) const;
  // Throws at the first field of a record not named in `known`.
  void RejectUnknownFields(std::initializer_list<std::string_view> known) const;

  template <class E>
  E AsEnum(EnumNames<E> names) const {
    const std::string& id = AsIdentifier();
    for (const auto& [name, value] : names) {
      if (name == id)
        return value;
    }
    throw ValueError(pos, "unknown value '" + id + "'");
  }
  template <class E>
  TSet<E> AsSet(EnumNames<E> names) const {
    TSet<E> set;
    for (const Value& item : AsList()) set.Include(item.AsEnum(names));
    return set;
  }
};

// A record's field. Not a std::pair, and Number below is defined out of the
// class: either makes clang instantiate Value's members while Value is still
// incomplete.
struct Value::RecordField {
  std::string name;
  Value value;
};

inline Value Value::Number(double n) {
  return {.number = n};
}

}  // namespace gui
