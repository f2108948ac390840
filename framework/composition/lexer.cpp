#include "framework/composition/lexer.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "framework/base/utf8.h"

namespace gui::composition {
namespace {

bool isIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentPart(char c) {
  return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c));
}
bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kPunctuation = "{}[]():,.";

}  // namespace

Lexer::Lexer(std::string_view source, std::string_view sourceName)
    : source_(source), sourceName_(sourceName) {
  if (const auto bad = findInvalidUtf8(source)) {
    // Find the line and column of the bad byte before failing there.
    while (offset_ < *bad) Advance();
    Fail(Here(), "invalid UTF-8");
  }
}

void Lexer::Fail(SourcePos pos, const std::string& message) const {
  throw CompositionError(sourceName_, pos, message);
}

char Lexer::Advance() {
  const char c = source_[offset_++];
  if (c == '\n') {
    ++line_;
    column_ = 1;
  } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
    ++column_;  // columns count characters, not bytes
  }
  return c;
}

const Token& Lexer::Peek() {
  if (!peeked_) {
    next_ = Scan();
    peeked_ = true;
  }
  return next_;
}

Token Lexer::Next() {
  Peek();
  peeked_ = false;
  return std::move(next_);
}

void Lexer::SkipSpaceAndComments() {
  while (offset_ < source_.size()) {
    const char c = source_[offset_];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      Advance();
    } else if (source_.substr(offset_, 2) == "//") {
      while (offset_ < source_.size() && source_[offset_] != '\n') Advance();
    } else {
      return;
    }
  }
}

Token Lexer::Scan() {
  SkipSpaceAndComments();
  const SourcePos pos = Here();
  if (offset_ >= source_.size())
    return {.kind = Token::Kind::End, .pos = pos};
  const char c = source_[offset_];
  if (isIdentStart(c)) {
    Token t{.kind = Token::Kind::Identifier, .pos = pos};
    while (offset_ < source_.size() && isIdentPart(source_[offset_])) t.text += Advance();
    return t;
  }
  if (isDigit(c) || c == '-' || c == '#')
    return ScanNumber(pos);
  if (c == '"')
    return ScanString(pos);
  if (kPunctuation.find(c) != std::string_view::npos) {
    return {.kind = Token::Kind::Punct, .text = std::string(1, Advance()), .pos = pos};
  }
  Fail(pos, std::string("unexpected character '") + c + "'");
}

Token Lexer::ScanNumber(SourcePos pos) {
  Token t{.kind = Token::Kind::Number, .pos = pos};
  if (source_[offset_] == '#') {
    Advance();
    uint64_t value = 0;
    int digits = 0;
    for (; offset_ < source_.size() && hexDigit(source_[offset_]) >= 0; ++digits) {
      value = value * 16 + hexDigit(Advance());
    }
    if (digits != 8)
      Fail(pos, "a colour is written #AARRGGBB");
    t.number = double(value);
    return t;
  }
  const size_t start = offset_;
  if (source_[offset_] == '-')
    Advance();
  while (offset_ < source_.size() &&
         (isDigit(source_[offset_]) || source_[offset_] == '.' || source_[offset_] == 'e' ||
          source_[offset_] == 'E' ||
          ((source_[offset_] == '-' || source_[offset_] == '+') &&
           (source_[offset_ - 1] == 'e' || source_[offset_ - 1] == 'E')))) {
    Advance();
  }
  const std::string_view text = source_.substr(start, offset_ - start);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), t.number);
  if (ec != std::errc() || end != text.data() + text.size()) {
    Fail(pos, "bad number '" + std::string(text) + "'");
  }
  return t;
}

Token Lexer::ScanString(SourcePos pos) {
  Token t{.kind = Token::Kind::String, .pos = pos};
  Advance();  // the opening quote
  while (true) {
    if (offset_ >= source_.size() || source_[offset_] == '\n')
      Fail(pos, "unterminated string");
    const char c = Advance();
    if (c == '"')
      return t;
    if (c != '\\') {
      t.text += c;
      continue;
    }
    const SourcePos escapePos = Here();
    const char e = offset_ < source_.size() ? Advance() : '\0';
    switch (e) {
      case '"':
      case '\\':
        t.text += e;
        break;
      case 'n':
        t.text += '\n';
        break;
      case 't':
        t.text += '\t';
        break;
      default:
        Fail(escapePos, "unknown escape in string");
    }
  }
}

}  // namespace gui::composition
