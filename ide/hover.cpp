// Hover: what a name is and its unit; on an operator, a cast's braces or
// parentheses, the unit of that expression. Units are spelled as their
// declarations spell them.
#include <cstdint>

#include "unitc/ide.h"
#include "names.h"

namespace unitc::ide {

namespace {

// A unit id with no declaration also counts as number, so a missing unit is treated like the
// dimensionless one.
bool is_number(const Analysis &analysis, int unit) {
  const Declaration *u = declaration(analysis, unit);
  return u == nullptr || (is_predefined(*u) && u->normalized == "number");
}

// The procedure whose scope declares `d`; null for the program's own.
const Declaration *owner(const Analysis &analysis, const Declaration &d) {
  // Scope 0 and any id outside the scope table give null; otherwise the result is whatever
  // declaration() makes of that scope's procedure field.
  if (d.scope <= 0 || d.scope >= static_cast<int>(analysis.scopes.size())) return nullptr;
  return declaration(analysis, analysis.scopes[static_cast<std::size_t>(d.scope)].procedure);
}

}  // namespace

// Qualifies only on a clash: any other unit declaration with the same normalized name adds this
// unit's owner, so with units m in the program and in swap each reads "m of the program" or "m of
// swap".
std::string unit_text(const Analysis &analysis, int unit, bool known) {
  const Declaration *u = declaration(analysis, unit);
  if (u == nullptr) return known ? "number" : "an unknown unit";
  if (is_number(analysis, unit)) return "number";
  // Another unit of the same name elsewhere: say whose this one is.
  for (const Declaration &other : analysis.declarations) {
    if (&other == u || other.kind != SymbolKind::unit || other.normalized != u->normalized) continue;
    const Declaration *proc = owner(analysis, *u);
    return u->name + (proc ? " of " + proc->name : " of the program");
  }
  return u->name;
}

std::string unit_text(const Analysis &analysis, int unit, const std::string &spelled, bool known) {
  // A negative id with a compiler spelling is shown verbatim; every other call falls back to the
  // declaration's text.
  if (unit < 0 && !spelled.empty()) return spelled;
  return unit_text(analysis, unit, known);
}

// Pass 0 tries unit declarations whose unit_id is `unit`, pass 1 variables and constants of it;
// the first usable in declaration order wins, and "" makes add_cast offer no fix.
std::string unit_spelling_at(const Analysis &analysis, int unit, Position p) {
  if (declaration(analysis, unit) == nullptr) return "";
  // The unit's name and its aliases first, then `v.unit`.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
      const Declaration &d = analysis.declarations[i];
      bool candidate = pass == 0 ? d.kind == SymbolKind::unit && d.unit_id == unit
                                 : (d.kind == SymbolKind::variable || d.kind == SymbolKind::constant) &&
                                       d.unit_id == unit;
      // Kept only if its name, resolved at p, leads back to this very declaration: a name not yet
      // visible there, or hidden by an inner one of the same name, would denote something else in
      // the cast.
      if (!candidate || resolve(analysis, d.normalized, p) != static_cast<int>(i)) continue;
      return pass == 0 ? d.name : d.name + ".unit";
    }
  return "";
}

std::string describe(const Analysis &analysis, int id) {
  const Declaration *found = declaration(analysis, id);
  if (found == nullptr) return "";
  const Declaration &d = *found;
  switch (d.kind) {
    // A definition text is shown as written; failing that, a unit_id pointing at another
    // declaration shows that unit, and a unit whose unit_id is its own id is shown bare.
    case SymbolKind::unit:
      if (!d.definition.empty()) return "unit " + d.name + " = " + d.definition;
      if (d.unit_id >= 0 && d.unit_id != id) return "unit " + d.name + " = " + unit_text(analysis, d.unit_id);
      return "unit " + d.name;
    case SymbolKind::constant: {
      // Appended piece by piece: GCC 12 warns (wrongly) about a literal
      // put in front of a temporary string.
      std::string text = "const " + d.name;
      text += " = ";
      text += std::to_string(d.value);
      // Constants of number, or of a unit without a declaration, show only the value.
      if (!is_number(analysis, d.unit_id)) {
        text += ' ';
        text += unit_text(analysis, d.unit_id);
      }
      return text;
    }
    case SymbolKind::variable:
      // A positive size marks an array; its upper bound low + size - 1 is summed as a 64-bit
      // integer, so low 1 and size 10 give [1..10].
      if (d.size > 0)
        return "var " + d.name + " : array [" + std::to_string(d.low) + ".." +
               std::to_string(std::int64_t{d.low} + d.size - 1) + "] of " + unit_text(analysis, d.unit_id);
      return "var " + d.name + " : " + unit_text(analysis, d.unit_id);
    case SymbolKind::formal: {
      const Declaration *proc = owner(analysis, d);
      return "formal " + d.name + (proc ? " of " + proc->name : "") + " : the unit of its argument";
    }
    case SymbolKind::procedure: {
      std::string text = "procedure " + d.name;
      if (!d.formals.empty()) {
        text += "(";
        for (std::size_t i = 0; i < d.formals.size(); ++i) {
          const Declaration *f = declaration(analysis, d.formals[i]);
          text += (i ? ", " : "") + (f ? f->name : std::string("?"));
        }
        text += ")";
      }
      return text;
    }
    case SymbolKind::none: break;
  }
  return d.name;
}

std::optional<HoverInfo> hover(const Program &program, Position p) {
  const Analysis &analysis = program.analysis();
  // An expression found at p takes precedence over any name; the hover range is then its
  // operator's span.
  int x = expression_at(program, p);
  if (x >= 0) {
    const ExpressionUnit &e = analysis.expressions[static_cast<std::size_t>(x)];
    HoverInfo info;
    info.range = e.op;
    // Any operand unit field being set, id or spelling, counts as a mismatch; sides are named with
    // known false, so a missing unit reads "an unknown unit", not number.
    bool mismatch = !e.left_unit.empty() || !e.right_unit.empty() || e.left_unit_id >= 0 || e.right_unit_id >= 0;
    if (mismatch)
      info.note = "unmatched units: " + unit_text(analysis, e.left_unit_id, e.left_unit, false) + " and " +
                  unit_text(analysis, e.right_unit_id, e.right_unit, false);
    // An operand in error leaves its expression without a unit.
    info.code = "expression : " + (e.unit.empty() ? std::string("an unknown unit") : unit_text(analysis, e.unit_id, e.unit));
    return info;
  }
  int o = occurrence_at(program, p);
  if (o < 0) return std::nullopt;
  const Occurrence &occurrence = analysis.occurrences[static_cast<std::size_t>(o)];
  HoverInfo info;
  info.range = occurrence.span;
  const Declaration *d = declaration(analysis, occurrence.declaration);
  if (d == nullptr) {
    info.code = occurrence.spelling;
    info.note = "not declared";
    return info;
  }
  info.code = describe(analysis, occurrence.declaration);
  const Declaration *proc = owner(analysis, *d);
  switch (d->kind) {
    case SymbolKind::formal: {
      // The formal's 1-based place among its owner's formals; 0 when there is no owner or it is
      // not listed.
      int place = 0;
      if (proc != nullptr)
        for (std::size_t i = 0; i < proc->formals.size(); ++i)
          if (proc->formals[i] == occurrence.declaration) place = static_cast<int>(i) + 1;
      info.note = "parameter " + std::to_string(place) + ", passed by reference: it takes the unit of the variable given for it";
      break;
    }
    case SymbolKind::procedure: {
      std::size_t n = d->formals.size();
      // Singular only for exactly one, so no formals reads "0 parameters".
      info.note = n == 1 ? "1 parameter" : std::to_string(n) + " parameters";
      break;
    }
    default:
      // Predefined comes first; otherwise a declaration with an owning procedure is local to it,
      // and the rest are global.
      if (is_predefined(*d)) info.note = "predefined";
      else info.note = proc ? "local to " + proc->name : "global";
  }
  return info;
}

}  // namespace unitc::ide
