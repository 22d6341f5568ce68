// The dimensional units mode (see dimensional.h): the units pragma, and
// the unit rules of expressions, assignments and comparisons.
#include "compiler/dimensional.h"

#include <algorithm>
#include <utility>

#include "compiler/compilation.h"
#include "units/pragma.h"

namespace {

DimensionalUnits &state(const Compilation &c) { return *c.dims; }

bool is_unit_entry(const Compilation &c, int u) {
  return u >= 1 && u <= c.symbols.symsize && c.symbols.symtab[u].type == KIND_UNIT;
}

// The product of base units that unit entry u stands for.
const Dimension &unit_dimension(const Compilation &c, int u) {
  DimensionalUnits &d = state(c);
  if (d.canonical_known[u]) return d.canonical[u];
  Dimension product;
  if (u == 1) {
    // number: no unit at all
  } else if (d.defined[u]) {
    for (const UnitFactor &f : d.definition[u]) product = combine(product, unit_dimension(c, f.base), f.exponent);
  } else {
    product = base_dimension(u);
  }
  d.canonical[u] = std::move(product);
  d.canonical_known[u] = 1;
  return d.canonical[u];
}

// The product that an expression's unit stands for; literals and formals
// count as number, an unknown unit too.
Dimension dimension_of(const Compilation &c, int u) {
  if (u >= UNIT_PRODUCTS) return state(c).products[static_cast<size_t>(u - UNIT_PRODUCTS)];
  if (is_unit_entry(c, u)) return unit_dimension(c, u);
  return {};
}

// The unit of a product: the first declared unit (not an alias) that
// stands for it, else the product interned.
int unit_for(Compilation &c, const Dimension &d) {
  if (d.empty()) return 1;
  const SymbolTable &t = c.symbols;
  for (int k = 2; k <= t.symsize; ++k)
    if (t.symtab[k].type == KIND_UNIT && t.symtab[k].unit == k && unit_dimension(c, k) == d) return k;
  DimensionalUnits &s = state(c);
  auto [at, added] = s.product_ids.emplace(d, UNIT_PRODUCTS + static_cast<int>(s.products.size()));
  if (added) s.products.push_back(d);
  return at->second;
}

std::string spelled(const Compilation &c, int base) { return c.symbols.spelling[base]; }
std::string normalized(const Compilation &c, int base) { return c.symbols.symtab[base].name; }

// See dims_describe.
std::string describe(const Compilation &c, int u) {
  if (u >= UNIT_PRODUCTS) return format_dimension(dimension_of(c, u), [&](int b) { return spelled(c, b); });
  if (!is_unit_entry(c, u)) return "an unknown unit";
  std::string text = spelled(c, u);
  if (state(c).defined[u])
    text += " (" + format_dimension(unit_dimension(c, u), [&](int b) { return spelled(c, b); }) + ")";
  return text;
}

void forget_combinations(DimensionalUnits &d) {
  std::fill(d.canonical_known.begin(), d.canonical_known.end(), 0);
  d.combined.clear();
}

// ---- The pragma ----

// Where a byte of the comment's text lies in the source.
unitc::Position position_in(std::string_view text, const YYLTYPE &opening, size_t offset) {
  unitc::Position p = opening.end;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

// A fault of a pragma: the listing's message, one for each kind of fault
// (so that each has its code), and the detail naming what is wrong.
struct PragmaWarning {
  size_t offset, length;
  const char *message;
  std::string detail;
};

// Whether unit entry u's definition mentions `target`, directly or
// through the definitions of the units it names (each looked at once).
bool refers_to(const DimensionalUnits &d, int u, int target, std::vector<char> &seen) {
  if (seen[u]) return false;
  seen[u] = 1;
  for (const UnitFactor &f : d.definition[u])
    if (f.base == target || (d.defined[f.base] && refers_to(d, f.base, target, seen))) return true;
  return false;
}

// The unit entry a name of the pragma denotes (an alias gives its unit);
// 0 with a warning when it denotes none.
int pragma_unit(Compilation &c, const std::string &name, size_t offset, size_t length,
                std::vector<PragmaWarning> &warnings) {
  SymbolTable &t = c.symbols;
  int k = lookup_name(t, name_key(name));
  if (k == 0) {
    warnings.push_back({offset, length, "undefined unit name", "undefined unit name '" + name + "'"});
    return 0;
  }
  if (t.symtab[k].type != KIND_UNIT) {
    warnings.push_back({offset, length, "not a unit", "'" + name + "' is not a unit"});
    return 0;
  }
  return t.symtab[k].unit;
}

void apply_definition(Compilation &c, const PragmaDefinition &def, std::vector<PragmaWarning> &warnings) {
  DimensionalUnits &d = state(c);
  int u = pragma_unit(c, def.name, def.offset, def.length, warnings);
  if (u == 0) return;
  auto fault = [&](const char *message, std::string detail) {
    warnings.push_back({def.offset, def.length, message, std::move(detail)});
  };
  if (u == 1) return fault("number cannot be defined", "'" + def.name + "' cannot be defined");
  if (c.symbols.symtab[u].nesting != c.symbols.nesting)
    return fault("not a unit of this units part", "'" + def.name + "' is not a unit of this units part");
  if (d.defined[u]) return fault("unit defined twice", "'" + def.name + "' is defined twice");
  std::vector<UnitFactor> factors;
  bool complete = true;
  for (const PragmaFactor &f : def.factors) {
    if (f.name.empty()) continue;  // the number 1
    int b = pragma_unit(c, f.name, f.offset, f.length, warnings);
    if (b == 0) complete = false;
    else if (b != 1) factors.push_back(UnitFactor{b, f.power});
  }
  if (!complete) return;
  std::vector<char> seen(SYMTAB_SIZE, 0);
  for (const UnitFactor &f : factors)
    if (f.base == u || (d.defined[f.base] && refers_to(d, f.base, u, seen)))
      return fault("unit defined in terms of itself", "'" + def.name + "' is defined in terms of itself");
  d.definition[u] = std::move(factors);
  d.defined[u] = 1;
}

}  // namespace

std::string dims_describe(const Compilation &c, int u) { return describe(c, u); }

void start_dimensional(Compilation &c) {
  c.dims.reset(new DimensionalUnits);
  c.scan.comment_text = &c.dims->comment;
}

void units_pragma(Compilation &c, std::string_view text, const YYLTYPE &opening) {
  if (text.size() >= 2) text.remove_suffix(2);  // the "*)"
  if (!is_units_pragma(text)) return;
  DimensionalUnits &d = state(c);
  std::vector<PragmaWarning> warnings;
  if (d.in_body) {
    const char *misplaced = "units are defined among the declarations, before the statements";
    warnings.push_back({0, text.size(), misplaced, misplaced});
  } else {
    UnitsPragma p = parse_units_pragma(text);
    for (const PragmaDefinition &def : p.definitions) apply_definition(c, def, warnings);
    for (const PragmaError &e : p.errors) warnings.push_back({e.offset, e.length, "malformed definition", e.message});
    forget_combinations(d);
  }
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const PragmaWarning &a, const PragmaWarning &b) { return a.offset < b.offset; });
  for (const PragmaWarning &w : warnings) {
    YYLTYPE where{position_in(text, opening, w.offset), position_in(text, opening, w.offset + w.length)};
    warning(c, where, std::string("units pragma: ") + w.message, "units pragma: " + w.detail);
  }
}

int dims_fitting(Compilation &c, int u1, int u2, const YYLTYPE &where) {
  DimensionalUnits &d = state(c);
  d.last_mismatch = false;
  if (u1 == u2 || u2 == UNIT_LITERAL || u2 == UNIT_ANY) return u1;
  if (u1 == UNIT_LITERAL || u1 == UNIT_ANY) return u2;
  if (u1 == 0 || u2 == 0) return 0;  // an operand in error: reported already
  if (dimension_of(c, u1) == dimension_of(c, u2)) return u1;
  d.last_mismatch = true;
  warning(c, where, "unmatched units", "unmatched units: " + describe(c, u1) + " and " + describe(c, u2));
  // The left operand's unit goes on, so that one mistake draws one warning
  // (an assignment of the sum does not draw a second).
  return u1;
}

int dims_product(Compilation &c, int u1, int u2, bool divide) {
  DimensionalUnits &d = state(c);
  d.last_mismatch = false;
  if (u1 == 0 || u2 == 0) return 0;
  if (u1 == UNIT_ANY || u2 == UNIT_ANY) return UNIT_ANY;
  if (u1 == UNIT_LITERAL) u1 = 1;
  if (u2 == UNIT_LITERAL) u2 = 1;
  if (u2 == 1) return u1;
  if (u1 == 1 && !divide) return u2;
  std::uint64_t key = (static_cast<std::uint64_t>(u1) << 33) | (static_cast<std::uint64_t>(u2) << 1) | divide;
  auto known = d.combined.find(key);
  if (known != d.combined.end()) return known->second;
  int u = unit_for(c, combine(dimension_of(c, u1), dimension_of(c, u2), divide ? -1 : 1));
  d.combined.emplace(key, u);
  return u;
}

void dims_units_declared(Compilation &c) { forget_combinations(state(c)); }

void dims_scope_end(Compilation &c, int size) {
  DimensionalUnits &d = state(c);
  for (int k = size + 1; k < SYMTAB_SIZE; ++k) {
    d.definition[k].clear();
    d.defined[k] = 0;
  }
  d.products.clear();
  d.product_ids.clear();
  d.in_body = false;
  forget_combinations(d);
}

std::string dims_unit_name(const Compilation &c, int u) {
  if (u == UNIT_LITERAL || u == UNIT_ANY) return "number";
  if (u >= UNIT_PRODUCTS)
    return format_dimension(dimension_of(c, u), [&](int b) { return normalized(c, b); });
  if (!is_unit_entry(c, u)) return "";
  return normalized(c, u);
}

std::vector<unitc::UnitPower> dims_powers(const Compilation &c, int u) {
  std::vector<unitc::UnitPower> powers;
  for (const UnitFactor &f : dimension_of(c, u)) powers.push_back(unitc::UnitPower{normalized(c, f.base), f.exponent});
  std::sort(powers.begin(), powers.end(),
            [](const unitc::UnitPower &a, const unitc::UnitPower &b) { return a.unit < b.unit; });
  return powers;
}

std::string dims_definition(const Compilation &c, int k) {
  if (!is_unit_entry(c, k) || !state(c).defined[k]) return "";
  return format_dimension(unit_dimension(c, k), [&](int b) { return normalized(c, b); });
}
