#include <cctype>
#include <cstdint>

#include "parser/semantic.h"
#include "scanner/scanner.h"
#include "symbols/symtab.h"

extern char *yytext;
extern int yyleng;

void setid(void) {
  // Underscores are neither stored nor counted; letters are lowered; the
  // name is cut to NAME_LENGTH characters.
  int n = 0;
  for (int k = 0; k < yyleng && n < NAME_LENGTH; ++k) {
    unsigned char c = static_cast<unsigned char>(yytext[k]);
    if (c == '_') continue;
    idname[n++] = static_cast<char>(std::tolower(c));
  }
  idname[n] = '\0';
  yylval.ival = lookup_idname();
}

int scan_integer(const char *digits, int length) {
  // Unsigned arithmetic wraps without undefined behaviour; the conversion
  // to int is then the value modulo 2^32.
  uint32_t value = 0;
  for (int k = 0; k < length; ++k)
    value = value * 10u + static_cast<uint32_t>(digits[k] - '0');
  return static_cast<int>(value);
}
