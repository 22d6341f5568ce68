#include <cctype>
#include <cstdint>

#include "compiler/compilation.h"
#include "scanner/scanner.h"
#include "symbols/symtab.h"

void setid(Compilation &c, const char *text, int length, YYSTYPE *value) {
  // Underscores are neither stored nor counted; letters are lowered; the
  // name is cut to NAME_LENGTH characters.
  int n = 0;
  for (int k = 0; k < length && n < NAME_LENGTH; ++k) {
    unsigned char ch = static_cast<unsigned char>(text[k]);
    if (ch == '_') continue;
    c.idname[n++] = static_cast<char>(std::tolower(ch));
  }
  c.idname[n] = '\0';
  c.id_text = text;
  c.id_length = length;
  value->name = static_cast<int>(c.spellings.size());
  c.spellings.append(text, static_cast<size_t>(length));
  c.spellings.push_back('\0');
  value->ival = lookup_idname(c);
}

int scan_integer(const char *digits, int length) {
  // Unsigned arithmetic wraps without undefined behaviour; the conversion
  // to int is then the value modulo 2^32.
  uint32_t value = 0;
  for (int k = 0; k < length; ++k)
    value = value * 10u + static_cast<uint32_t>(digits[k] - '0');
  return static_cast<int>(value);
}
