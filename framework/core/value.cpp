#include "framework/core/value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gui {
namespace {

const char* kindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Number:
      return "a number";
    case Value::Kind::String:
      return "a string";
    case Value::Kind::Identifier:
      return "a name";
    case Value::Kind::List:
      return "a list";
    case Value::Kind::Tuple:
      return "a tuple";
    case Value::Kind::Record:
      return "a record";
    case Value::Kind::Resource:
      return "a resource";
  }
  return "a value";
}

void expect(const Value& v, Value::Kind kind) {
  if (v.kind != kind) {
    throw ValueError(v.pos,
                     std::string("expected ") + kindName(kind) + ", got " + kindName(v.kind));
  }
}

// Named colours the composition may use besides #AARRGGBB numbers.
constexpr std::pair<std::string_view, TAlphaColor> kColors[] = {
    {"claBlack", claBlack}, {"claWhite", claWhite}, {"claNull", claNull}};

}  // namespace

double Value::AsNumber() const {
  expect(*this, Kind::Number);
  if (!std::isfinite(number))
    throw ValueError(pos, "expected a finite number");
  return number;
}

namespace {

std::string range(double low, double high) {
  const auto text = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
      s.pop_back();
    return s;
  };
  return text(low) + " to " + text(high);
}

}  // namespace

float CheckedIn(float value, Bounds bounds, std::string_view what) {
  if (!(value >= bounds.low && value <= bounds.high))
    throw Error(std::string(what) + ": expected a number from " + range(bounds.low, bounds.high));
  return value;
}

float Value::AsFloatIn(double low, double high) const {
  const double n = AsNumber();
  if (n < low || n > high)
    throw ValueError(pos, "expected a number from " + range(low, high));
  return float(n);
}

int Value::AsIntIn(int low, int high) const {
  const int n = AsInt();
  if (n < low || n > high)
    throw ValueError(pos, "expected a whole number from " + range(low, high));
  return n;
}

int Value::AsInt() const {
  const double n = AsNumber();
  if (n != std::floor(n) || std::abs(n) > std::numeric_limits<int>::max()) {
    throw ValueError(pos, "expected a whole number");
  }
  return int(n);
}

bool Value::AsBool() const {
  const std::string& id = AsIdentifier();
  if (id == "True")
    return true;
  if (id == "False")
    return false;
  throw ValueError(pos, "expected True or False, got '" + id + "'");
}

const std::string& Value::AsString() const {
  expect(*this, Kind::String);
  return text;
}

const std::string& Value::AsIdentifier() const {
  expect(*this, Kind::Identifier);
  return text;
}

TPointF Value::AsPoint() const {
  expect(*this, Kind::Tuple);
  if (items.size() != 2)
    throw ValueError(pos, "expected (x, y)");
  return {items[0].AsFloat(), items[1].AsFloat()};
}

TSizeF Value::AsSize() const {
  expect(*this, Kind::Tuple);
  if (items.size() != 2)
    throw ValueError(pos, "expected (width, height)");
  return {items[0].AsFloat(), items[1].AsFloat()};
}

TAlphaColor Value::AsColor() const {
  if (kind == Kind::Identifier) {
    for (const auto& [name, color] : kColors) {
      if (name == text)
        return color;
    }
    throw ValueError(pos, "unknown colour '" + text + "'");
  }
  const double n = AsNumber();
  if (n < 0 || n > 0xFFFFFFFF || n != std::floor(n))
    throw ValueError(pos, "bad colour value");
  return TAlphaColor(n);
}

std::span<const uint8_t> Value::AsResource() const {
  expect(*this, Kind::Resource);
  return bytes;
}

const std::vector<Value>& Value::AsList() const {
  expect(*this, Kind::List);
  return items;
}

const Value& Value::Field(std::string_view name) const {
  expect(*this, Kind::Record);
  for (const RecordField& field : fields) {
    if (field.name == name)
      return field.value;
  }
  throw ValueError(pos, "missing field '" + std::string(name) + "'");
}

void Value::RejectUnknownFields(std::initializer_list<std::string_view> known) const {
  for (const RecordField& field : fields) {
    if (std::find(known.begin(), known.end(), field.name) == known.end())
      throw ValueError(field.value.pos, "unknown field '" + field.name + "'");
  }
}

}  // namespace gui
