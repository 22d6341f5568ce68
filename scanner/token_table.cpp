// The table of tokens with one spelling (see unitc::tokens()).
#include "unitc/unitc.h"

namespace unitc {

const std::vector<TokenSpelling> &tokens() {
  using C = TokenSpelling::Class;
  // Built once, on the first call, as a function-local static, so every caller shares the same
  // vector and the returned reference stays valid. Each row gives the grammar's token name, its
  // one spelling, a third string that only UNIT, ALIAS, CONST, VAR and NUMBER fill in, and a
  // class. The token named BEGINN is spelled "begin", and CASE is the only row classed reserved
  // rather than keyword. Punctuation rows list ":=", ">=", "<=" and "<>" beside the one-character
  // ":", ">", "<" and "=".
  static const std::vector<TokenSpelling> table = {
      {"PROGRAM", "program", "", C::keyword},
      {"UNIT", "unit", "units", C::keyword},
      {"ALIAS", "alias", "aliases", C::keyword},
      {"CONST", "const", "consts", C::keyword},
      {"VAR", "var", "vars", C::keyword},
      {"NUMBER", "number", "numbers", C::keyword},
      {"ARRAY", "array", "", C::keyword},
      {"OF", "of", "", C::keyword},
      {"PROCEDURE", "procedure", "", C::keyword},
      {"BEGINN", "begin", "", C::keyword},
      {"END", "end", "", C::keyword},
      {"IF", "if", "", C::keyword},
      {"THEN", "then", "", C::keyword},
      {"ELSE", "else", "", C::keyword},
      {"WHILE", "while", "", C::keyword},
      {"DO", "do", "", C::keyword},
      {"FOR", "for", "", C::keyword},
      {"TO", "to", "", C::keyword},
      {"DOWNTO", "downto", "", C::keyword},
      {"CASE", "case", "", C::reserved},
      {"SEMICOLON", ";", "", C::punctuation},
      {"COLON", ":", "", C::punctuation},
      {"DOTS", "..", "", C::punctuation},
      {"COMMA", ",", "", C::punctuation},
      {"PERIOD", ".", "", C::punctuation},
      {"LBRACKET", "[", "", C::punctuation},
      {"RBRACKET", "]", "", C::punctuation},
      {"LPAREN", "(", "", C::punctuation},
      {"RPAREN", ")", "", C::punctuation},
      {"LBRACE", "{", "", C::punctuation},
      {"RBRACE", "}", "", C::punctuation},
      {"ASSIGN", ":=", "", C::punctuation},
      {"GE", ">=", "", C::punctuation},
      {"GT", ">", "", C::punctuation},
      {"LE", "<=", "", C::punctuation},
      {"LT", "<", "", C::punctuation},
      {"NE", "<>", "", C::punctuation},
      {"EQ", "=", "", C::punctuation},
      {"MINUS", "-", "", C::punctuation},
      {"PLUS", "+", "", C::punctuation},
      {"MOD", "%", "", C::punctuation},
      {"DIV", "/", "", C::punctuation},
      {"TIMES", "*", "", C::punctuation},
  };
  return table;
}

}  // namespace unitc
