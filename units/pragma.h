// The units pragma: a comment that defines units in terms of others,
//   (*$units mps = m/s; area = m^2; j = kg*m^2/s^2 *)
// Only its text is read here; what the names denote is the compiler's
// business. Offsets count bytes from the start of the comment's text (the
// byte after "(*").
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One factor of a right side: a name with its power, or the number 1
// (an empty name), which stands for no unit at all.
struct PragmaFactor {
  std::string name;
  int power = 1;  // -1 for a factor after '/', times the exponent after '^'
  std::size_t offset = 0, length = 0;  // the name
};

struct PragmaDefinition {
  std::string name;
  std::size_t offset = 0, length = 0;  // the defined name
  std::vector<PragmaFactor> factors;
};

// Text that is no definition; the rest of its definition (up to the next
// ';') is skipped.
struct PragmaError {
  std::string message;  // what is wrong, naming what was found
  std::size_t offset = 0, length = 0;
};

struct UnitsPragma {
  std::vector<PragmaDefinition> definitions;
  std::vector<PragmaError> errors;
};

// Whether a comment's text (without its "(*" and "*)") is a units pragma:
// it starts with "$units" (in any letter case) followed by a blank or by
// the end of the comment.
bool is_units_pragma(std::string_view text);

// The definitions of a units pragma's text, and its faults in text order
// after them. Exponents are whole numbers of at most four digits.
UnitsPragma parse_units_pragma(std::string_view text);
