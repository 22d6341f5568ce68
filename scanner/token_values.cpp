#include <cstdint>

#include "scanner/scanner.h"

#include <cstring>

void SpellingStore::grow(size_t more) {
  size_t capacity = capacity_ ? capacity_ : 4096;
  while (capacity - size_ <= more) capacity *= 2;
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

Name scan_identifier(Scanner &s, const char *text, int length) {
  size_t n = static_cast<size_t>(length);
  int spelling = s.spellings.add(text, n);
  return Name{s.client->lookup(std::string_view(text, n)), spelling};
}

int scan_integer(const char *digits, int length) {
  // Unsigned arithmetic wraps without undefined behaviour; the conversion
  // to int is then the value modulo 2^32.
  uint32_t value = 0;
  for (int k = 0; k < length; ++k)
    value = value * 10u + static_cast<uint32_t>(digits[k] - '0');
  return static_cast<int>(value);
}
