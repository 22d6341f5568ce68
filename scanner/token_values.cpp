#include <cstdint>

#include "scanner/scanner.h"

Name scan_identifier(Scanner &s, const char *text, int length) {
  size_t n = static_cast<size_t>(length);
  Name name;
  name.spelling = s.spellings.add(text, n);
  name.entry = s.client->lookup(std::string_view(text, n), name.normalized);
  return name;
}

int scan_integer(const char *digits, int length) {
  // Unsigned arithmetic wraps without undefined behaviour; the conversion
  // to int is then the value modulo 2^32.
  uint32_t value = 0;
  for (int k = 0; k < length; ++k)
    value = value * 10u + static_cast<uint32_t>(digits[k] - '0');
  return static_cast<int>(value);
}
