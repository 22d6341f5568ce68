// Units as products of base units: the algebra of the dimensional mode.
// A dimension is a product of base units with integer exponents, kept as
// its factors in the order of their base units' identifiers, with no zero
// exponent; the empty product is the dimensionless unit. Base units are
// identified by small integers that the caller chooses (the compiler uses
// their symbol-table entries).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct UnitFactor {
  int base;      // the base unit's identifier
  int exponent;  // never 0
  bool operator==(const UnitFactor &) const = default;
  auto operator<=>(const UnitFactor &) const = default;
};

using Dimension = std::vector<UnitFactor>;

// The base unit `base` alone.
Dimension base_dimension(int base);
// a * b^power: `*` with power 1, `/` with -1, a factor's `^n` with n.
Dimension combine(const Dimension &a, const Dimension &b, int power);

// The product written as a person would: the factors with positive
// exponents joined by "*", then each factor with a negative exponent after
// a "/", exponents other than 1 after "^" (kg*m^2/s^2, 1/s, m/kg/s).
// `name` gives a base unit's text; the factors are written in the order of
// their texts. The empty product is written "number".
std::string format_dimension(const Dimension &d, const std::function<std::string(int)> &name);
