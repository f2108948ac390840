// Splits a stored composition into tokens, each with its line and column.
#pragma once

#include <string>
#include <string_view>

#include "framework/composition/error.h"
#include "framework/core/value.h"

namespace gui::composition {

struct Token {
  enum class Kind { Identifier, Number, String, Punct, End };
  Kind kind = Kind::End;
  std::string text;  // identifier, decoded string, or the punctuation character
  double number = 0;
  SourcePos pos;

  bool Is(char punct) const { return kind == Kind::Punct && text[0] == punct; }
};

class Lexer {
 public:
  Lexer(std::string_view source, std::string_view sourceName);

  const Token& Peek();
  Token Next();
  [[noreturn]] void Fail(SourcePos pos, const std::string& message) const;

 private:
  Token Scan();
  void SkipSpaceAndComments();
  Token ScanNumber(SourcePos pos);
  Token ScanString(SourcePos pos);
  char Advance();
  SourcePos Here() const { return {line_, column_}; }

  std::string_view source_;
  std::string_view sourceName_;
  size_t offset_ = 0;
  int line_ = 1;
  int column_ = 1;
  Token next_;
  bool peeked_ = false;
};

}  // namespace gui::composition
