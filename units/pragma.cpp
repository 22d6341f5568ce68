// Reading a units pragma's text (see pragma.h).
#include "units/pragma.h"

#include <cctype>

namespace {

constexpr std::string_view KEYWORD = "$units";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A token of the pragma: a name, a run of digits, or one other byte.
struct Token {
  enum Kind { end, name, digits, symbol } kind = end;
  std::size_t offset = 0, length = 0;
};

class Reader {
 public:
  // The first token is read at once, so peek() is valid before any take().
  explicit Reader(std::string_view text) : text_(text), at_(KEYWORD.size()) { advance(); }

  const Token &peek() const { return token_; }
  std::string_view text(const Token &t) const { return text_.substr(t.offset, t.length); }
  bool is(char symbol) const {
    return token_.kind == Token::symbol && text_[token_.offset] == symbol;
  }
  // Returns the current token and reads the next, giving one token of lookahead.
  Token take() {
    Token t = token_;
    advance();
    return t;
  }
  // How a message names the token: 'x', or the end of the pragma.
  std::string found() const {
    if (token_.kind == Token::end) return "the end of the pragma";
    std::string quoted = "'";
    quoted.append(text(token_)).push_back('\'');
    return quoted;
  }

 private:
  // Blanks are skipped. A name is a letter followed by letters, digits or underscores. Any other
  // byte is its own symbol. For example, "m2_x^-3" gives the name "m2_x", the symbols '^' and '-',
  // then the digits "3".
  void advance() {
    while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
    token_.offset = at_;
    if (at_ >= text_.size()) {
      token_.kind = Token::end;
      token_.length = 0;
      return;
    }
    std::size_t start = at_;
    char c = text_[at_];
    if (is_letter(c)) {
      while (at_ < text_.size() && (is_letter(text_[at_]) || is_digit(text_[at_]) || text_[at_] == '_')) ++at_;
      token_.kind = Token::name;
    } else if (is_digit(c)) {
      while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
      token_.kind = Token::digits;
    } else {
      ++at_;
      token_.kind = Token::symbol;
    }
    token_.length = at_ - start;
  }

  std::string_view text_;
  std::size_t at_;
  Token token_;
};

// Reads one definition; false (with the error recorded) on a fault.
bool read_definition(Reader &r, PragmaDefinition &d, PragmaError &error) {
  // The error points at the token found, not at the start of the definition.
  auto fail = [&](std::string message) {
    error.message = std::move(message);
    error.offset = r.peek().offset;
    error.length = r.peek().length;
    return false;
  };
  if (r.peek().kind != Token::name) return fail("expected a unit name, found " + r.found());
  Token name = r.take();
  d.name = r.text(name);
  d.offset = name.offset;
  d.length = name.length;
  if (!r.is('=')) return fail("expected '=' after '" + d.name + "', found " + r.found());
  r.take();
  int sign = 1;
  for (;;) {
    PragmaFactor f;
    // Only the digit run "1" stands for the dimensionless factor, with power 0, so "01" and "2"
    // are rejected.
    if (r.peek().kind == Token::digits && r.text(r.peek()) == "1") {
      f.offset = r.peek().offset;
      f.length = 1;
      r.take();
      f.power = 0;
    } else if (r.peek().kind == Token::name) {
      Token t = r.take();
      f.name = r.text(t);
      f.offset = t.offset;
      f.length = t.length;
      int exponent = 1;
      if (r.is('^')) {
        r.take();
        bool negative = r.is('-');
        if (negative) r.take();
        // At most four digits, so stoi gets no more than 9999 and cannot overflow.
        if (r.peek().kind != Token::digits || r.peek().length > 4)
          return fail("expected a whole number after '^', found " + r.found());
        exponent = std::stoi(std::string(r.text(r.take())));
        if (negative) exponent = -exponent;
      }
      // The sign comes from the '*' or '/' before the factor. In "kg/s^2", s gets power -2, and in
      // "x/s^-2" it gets +2.
      f.power = sign * exponent;
    } else {
      return fail("expected a unit name or 1, found " + r.found());
    }
    d.factors.push_back(std::move(f));
    if (r.is('*')) sign = 1;
    else if (r.is('/')) sign = -1;
    else break;
    r.take();
  }
  // The closing ';' is left for parse_units_pragma to take.
  if (r.peek().kind != Token::end && !r.is(';'))
    return fail("expected '*', '/' or ';', found " + r.found());
  return true;
}

}  // namespace

// For example, "$UNITS m=s" is accepted, but "$unitsx" is not, because the keyword must be
// followed by a blank or the end.
bool is_units_pragma(std::string_view text) {
  if (text.size() < KEYWORD.size()) return false;
  for (std::size_t i = 0; i < KEYWORD.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != KEYWORD[i]) return false;
  return text.size() == KEYWORD.size() || is_blank(text[KEYWORD.size()]);
}

UnitsPragma parse_units_pragma(std::string_view text) {
  UnitsPragma p;
  Reader r(text);
  // After a faulty definition, tokens are skipped up to the next ';', so the definitions after it
  // are still read. Empty definitions like ";;" add nothing.
  while (r.peek().kind != Token::end) {
    if (r.is(';')) {  // an empty definition
      r.take();
      continue;
    }
    PragmaDefinition d;
    PragmaError error;
    if (read_definition(r, d, error)) {
      p.definitions.push_back(std::move(d));
    } else {
      p.errors.push_back(std::move(error));
      while (r.peek().kind != Token::end && !r.is(';')) r.take();
    }
  }
  return p;
}
