#include "framework/composition/parser.h"

#include "framework/composition/lexer.h"

namespace gui::composition {
namespace {

class Parser {
 public:
  Parser(std::string_view source, std::string_view name) : lexer_(source, name) {}

  ObjectNode File() {
    ObjectNode root = Object(lexer_.Next(), 1);
    const Token& end = lexer_.Peek();
    if (end.kind != Token::Kind::End)
      lexer_.Fail(end.pos, "expected the end of the file");
    return root;
  }

 private:
  Token ExpectIdentifier(const char* what) {
    Token t = lexer_.Next();
    if (t.kind != Token::Kind::Identifier)
      lexer_.Fail(t.pos, std::string("expected ") + what);
    return t;
  }

  void Expect(char punct) {
    const Token t = lexer_.Next();
    if (!t.Is(punct))
      lexer_.Fail(t.pos, std::string("expected '") + punct + "'");
  }

  void CheckDepth(int depth, SourcePos pos) {
    if (depth > kMaxDepth)
      lexer_.Fail(pos, "nested too deeply");
  }

  ObjectNode Object(const Token& className, int depth) {
    if (className.kind != Token::Kind::Identifier)
      lexer_.Fail(className.pos, "expected a class name");
    CheckDepth(depth, className.pos);
    ObjectNode node{.className = className.text, .pos = className.pos};
    node.name = ExpectIdentifier("a component name").text;
    Expect('{');
    while (true) {
      const Token t = lexer_.Next();
      if (t.Is('}'))
        return node;
      if (t.kind == Token::Kind::End)
        lexer_.Fail(node.pos, "object '" + node.name + "' is not closed");
      if (t.kind != Token::Kind::Identifier)
        lexer_.Fail(t.pos, "expected a property or an object");
      if (lexer_.Peek().kind == Token::Kind::Identifier) {
        node.children.push_back(Object(t, depth + 1));
      } else {
        node.properties.push_back(Property(t, depth));
      }
    }
  }

  PropertyNode Property(const Token& first, int depth) {
    PropertyNode p{.name = first.text, .pos = first.pos};
    while (lexer_.Peek().Is('.')) {
      lexer_.Next();
      p.name += '.';
      p.name += ExpectIdentifier("a property name after '.'").text;
    }
    Expect(':');
    p.value = ParseValue(depth + 1);
    return p;
  }

  Value ParseValue(int depth) {
    const Token t = lexer_.Next();
    CheckDepth(depth, t.pos);
    Value v{.pos = t.pos};
    switch (t.kind) {
      case Token::Kind::Number:
        v.number = t.number;
        return v;
      case Token::Kind::String:
        v.kind = Value::Kind::String;
        v.text = t.text;
        return v;
      case Token::Kind::Identifier:
        return lexer_.Peek().Is('(')
                   ? Call(t)
                   : Value{.kind = Value::Kind::Identifier, .text = t.text, .pos = t.pos};
      case Token::Kind::End:
        lexer_.Fail(t.pos, "expected a value");
      case Token::Kind::Punct:
        break;
    }
    if (t.Is('['))
      return Sequence(v, Value::Kind::List, ']', depth);
    if (t.Is('('))
      return Sequence(v, Value::Kind::Tuple, ')', depth);
    if (t.Is('{'))
      return Record(v, depth);
    lexer_.Fail(t.pos, "expected a value");
  }

  Value Sequence(Value v, Value::Kind kind, char close, int depth) {
    v.kind = kind;
    if (lexer_.Peek().Is(close)) {
      lexer_.Next();
      return v;
    }
    while (true) {
      v.items.push_back(ParseValue(depth + 1));
      const Token t = lexer_.Next();
      if (t.Is(close))
        return v;
      if (!t.Is(','))
        lexer_.Fail(t.pos, std::string("expected ',' or '") + close + "'");
    }
  }

  Value Record(Value v, int depth) {
    v.kind = Value::Kind::Record;
    while (true) {
      const Token t = lexer_.Next();
      if (t.Is('}'))
        return v;
      if (t.kind != Token::Kind::Identifier)
        lexer_.Fail(t.pos, "expected a field name or '}'");
      Expect(':');
      v.fields.push_back({t.text, ParseValue(depth + 1)});
    }
  }

  Value Call(const Token& name) {
    if (name.text != "asset")
      lexer_.Fail(name.pos, "unknown function '" + name.text + "'");
    Expect('(');
    const Token file = lexer_.Next();
    if (file.kind != Token::Kind::String)
      lexer_.Fail(file.pos, "expected a file name");
    Expect(')');
    return {.kind = Value::Kind::Resource, .text = file.text, .pos = name.pos};
  }

  Lexer lexer_;
};

}  // namespace

ObjectNode parse(std::string_view source, std::string_view sourceName) {
  return Parser(source, sourceName).File();
}

}  // namespace gui::composition
