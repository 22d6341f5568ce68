// The dimensional units mode: a unit is a product of base units with
// integer exponents, `*` and `/` combine units, and the units pragma
// defines units in terms of others. Chosen per compilation
// (CompileOptions::units); in the default mode none of this exists and the
// compilation's `dims` is null.
//
// An expression's unit in this mode is still one integer (ExprValue::unit):
// the entry of a declared unit when the product has a name, else one of
// the values below, which no symbol-table entry can take.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scanner/semantic.h"
#include "symbols/symtab.h"
#include "units/dimension.h"
#include "unitc/unitc.h"

struct Compilation;

// An integer literal: it takes the unit its place needs in + - % :=
// and comparisons, and is a pure number in * and /.
constexpr int UNIT_LITERAL = SYMTAB_SIZE;
// A formal parameter's value: its unit is its argument's, unknown inside
// the procedure, so nothing about it is checked.
constexpr int UNIT_ANY = SYMTAB_SIZE + 1;
// From here on: products without a declared name, interned.
constexpr int UNIT_PRODUCTS = SYMTAB_SIZE + 2;

struct DimensionalUnits {
  // Each unit entry's definition from a pragma (by unit entry and power);
  // a unit without one is a base unit.
  std::vector<std::vector<UnitFactor>> definition = std::vector<std::vector<UnitFactor>>(SYMTAB_SIZE);
  std::vector<char> defined = std::vector<char>(SYMTAB_SIZE, 0);
  // Each unit entry's product of base units, computed when first needed.
  std::vector<Dimension> canonical = std::vector<Dimension>(SYMTAB_SIZE);
  std::vector<char> canonical_known = std::vector<char>(SYMTAB_SIZE, 0);
  // The unnamed products met so far: unit UNIT_PRODUCTS + i is products[i].
  std::vector<Dimension> products;
  std::map<Dimension, int> product_ids;
  // The units of products and quotients already worked out, by operator
  // and operand units; forgotten whenever the units in scope change.
  std::unordered_map<std::uint64_t, int> combined;
  // The statements of the current scope have begun: no pragma belongs there.
  bool in_body = false;
  // The last operator's operands did not fit (for the analysis).
  bool last_mismatch = false;
  // The text of the comment being read, kept by the scanner.
  std::string comment;
};

// Starts the mode for this compilation.
void start_dimensional(Compilation &c);

// A comment was read (`text` after its "(*", up to and including "*)";
// `opening` is the "(*"): a units pragma among them is applied.
void units_pragma(Compilation &c, std::string_view text, const YYLTYPE &opening);

// Units that must fit (+ - %, assignment, comparison, a for loop's start
// and limit): the unit of the result; when they do not fit, "unmatched
// units" at `where` and the left one's unit.
int dims_fitting(Compilation &c, int u1, int u2, const YYLTYPE &where);
// The unit of a product (`divide` false) or quotient.
int dims_product(Compilation &c, int u1, int u2, bool divide);

// The units in scope changed: a unit was declared, or a scope ended (its
// definitions go with its entries above `size`).
void dims_units_declared(Compilation &c);
void dims_scope_end(Compilation &c, int size);

// For the analysis: the unit as editors show it (the normalised name of a
// declared unit, else the product of normalised names; "" when unknown),
// its base units with exponents, and a unit entry's definition ("" when
// it has none).
std::string dims_unit_name(const Compilation &c, int u);
// A unit as messages name it: as declared, with its definition's product
// after it; a product without a name as that product.
std::string dims_describe(const Compilation &c, int u);
std::vector<unitc::UnitPower> dims_powers(const Compilation &c, int u);
std::string dims_definition(const Compilation &c, int k);
