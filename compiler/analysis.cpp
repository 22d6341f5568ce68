// The recorder of the analysis for editors (see analysis.h).
#include "compiler/analysis.h"

#include <utility>

#include "compiler/dimensional.h"
#include "symbols/symtab.h"

using unitc::Span;

namespace {

// A unit index as the normalised name of its unit; "" for the 0 that an
// operand in error carries. In the dimensional mode a product without a
// name is written as one (m^2).
std::string unit_name(const Compilation &c, int u) {
  if (c.dims) return dims_unit_name(c, u);
  if (u <= 0 || u >= SYMTAB_SIZE) return "";
  return c.symbols.symtab[u].name;
}

// The declaration of unit entry u (-1: none), while the entry is live.
int unit_declaration(const Compilation &c, int u) {
  if (u <= 0 || u >= SYMTAB_SIZE) return -1;
  return c.analysis->declaration_of[u];
}

Span between(const YYLTYPE &first, const YYLTYPE &last) { return Span{first.begin, last.end}; }

// The occurrence recorded for the identifier at `where`: the newest one,
// since actions run soon after their identifiers are read.
unitc::Occurrence *occurrence_at(AnalysisRecorder &r, const YYLTYPE &where) {
  for (auto o = r.data.occurrences.rbegin(); o != r.data.occurrences.rend(); ++o)
    if (o->span == where) return &*o;
  return nullptr;
}

// Copies what the table holds of entry k into its declaration: the unit,
// the cells and the procedure data are complete only some time after the
// name was entered, so this runs when the entry is discarded or at the end.
void complete_declaration(const Compilation &c, int k) {
  int id = c.analysis->declaration_of[k];
  if (id < 0) return;
  unitc::Declaration &d = c.analysis->data.declarations[id];
  const symtab_type &e = c.symbols.symtab[k];
  switch (d.kind) {
    case unitc::SymbolKind::procedure:
      d.entry = e.sym.proc.base;
      d.num_args = e.sym.proc.num_args;
      d.local_space = e.sym.proc.local_space;
      return;
    case unitc::SymbolKind::constant: d.value = e.sym.cons.value; break;
    case unitc::SymbolKind::variable:
    case unitc::SymbolKind::formal:
      d.base = e.sym.var.base;
      d.size = e.sym.var.size;
      d.low = e.sym.var.low;
      break;
    default: break;
  }
  d.unit = unit_name(c, e.unit);
  if (c.dims && d.kind == unitc::SymbolKind::unit) d.definition = dims_definition(c, e.unit);
  d.unit_id = unit_declaration(c, e.unit);
}

// Entries above `size` are about to be discarded (or the compilation is
// over): their declarations take their final data.
void complete_entries_above(const Compilation &c, int size) {
  // All first, then forgotten: an entry's unit may be one of them.
  for (int k = size + 1; k <= c.analysis->recorded_size && k < SYMTAB_SIZE; ++k)
    complete_declaration(c, k);
  for (int k = size + 1; k <= c.analysis->recorded_size && k < SYMTAB_SIZE; ++k)
    c.analysis->declaration_of[k] = -1;
}

// The end of the input read so far.
unitc::Position read_position(const Scanner &s) {
  return unitc::Position{s.line, static_cast<int>(s.offset - s.line_start) + 1};
}

// The place of the identifier of `length` bytes that the scanner's match
// just consumed, not counting the blank the match may have taken along.
YYLTYPE identifier_place(const Scanner &s, size_t length) {
  int end = static_cast<int>(s.offset - s.held_blank - s.line_start) + 1;
  return YYLTYPE{unitc::Position{s.line, end - static_cast<int>(length)},
                 unitc::Position{s.line, end}};
}

}  // namespace

const char *unitc::symbol_kind_name(SymbolKind k) {
  switch (k) {
    case SymbolKind::unit: return "unit";
    case SymbolKind::constant: return "constant";
    case SymbolKind::procedure: return "procedure";
    case SymbolKind::variable: return "variable";
    case SymbolKind::formal: return "formal";
    case SymbolKind::none: break;
  }
  return "none";
}

void AnalysisRecorderDelete::operator()(AnalysisRecorder *r) const { delete r; }

void start_analysis(Compilation &c) {
  c.analysis.reset(new AnalysisRecorder);
  AnalysisRecorder &r = *c.analysis;
  r.declaration_of.assign(SYMTAB_SIZE, -1);
  unitc::Scope program;
  program.extent.begin = unitc::Position{1, 1};
  r.data.scopes.push_back(program);
}

unitc::Analysis finish_analysis(Compilation &c) {
  if (!c.analysis) return {};
  AnalysisRecorder &r = *c.analysis;
  complete_entries_above(c, 1);
  unitc::Position end = read_position(c.scan);
  for (unitc::Scope &s : r.data.scopes)
    if (s.extent.end.line == 0) s.extent.end = end;
  return std::move(r.data);
}

void AnalysisRecorder::name(const Compilation &c, int k, std::string_view spelling) {
  YYLTYPE span = identifier_place(c.scan, spelling.size());
  // The program's name is the identifier right after PROGRAM, which is
  // still the last token read.
  if (program_keyword.begin.line != 0) {
    bool is_program_name = c.lookahead && *c.lookahead == program_keyword;
    program_keyword = Span{};
    if (is_program_name) return;
  }
  unitc::Occurrence o;
  o.span = span;
  o.declaration = k > 0 && k < SYMTAB_SIZE ? declaration_of[k] : -1;
  o.spelling.assign(spelling);
  data.occurrences.push_back(std::move(o));
}

void AnalysisRecorder::program_heading(const Compilation &c) {
  if (!c.lookahead) return;
  program_keyword = *c.lookahead;
  data.scopes[0].extent.begin = program_keyword.begin;
}

void AnalysisRecorder::declaration(const Compilation &c, const YYLTYPE &where) {
  const SymbolTable &t = c.symbols;
  if (t.symsize <= recorded_size) return;  // rejected, or the table was full
  int k = t.symsize;
  recorded_size = k;
  const symtab_type &e = t.symtab[k];
  unitc::Declaration d;
  d.kind = static_cast<unitc::SymbolKind>(e.type);
  d.name = t.spelling[k];
  d.normalized = e.name;
  d.scope = d.kind == unitc::SymbolKind::procedure ? 0 : scope;
  d.span = where;
  int id = static_cast<int>(data.declarations.size());
  declaration_of[k] = id;
  if (d.kind == unitc::SymbolKind::formal) {
    int p = data.scopes[scope].procedure;
    if (p >= 0) data.declarations[p].formals.push_back(id);
  }
  data.declarations.push_back(std::move(d));
  unitc::Occurrence *o = occurrence_at(*this, where);
  if (!o) return;
  o->declaration = id;
  o->is_declaration = true;
}

void AnalysisRecorder::procedure_start(const Compilation &c, const YYLTYPE &construct) {
  program_declarations_end(construct.end);
  procedure_heading = c.lookahead ? c.lookahead->begin : construct.end;
}

void AnalysisRecorder::procedure(const Compilation &c, const YYLTYPE &where) {
  int before = static_cast<int>(data.declarations.size());
  declaration(c, where);
  bool entered = static_cast<int>(data.declarations.size()) > before;
  unitc::Scope s;
  s.procedure = entered ? before : -1;
  s.parent = 0;
  s.extent.begin = procedure_heading;
  scope = static_cast<int>(data.scopes.size());
  if (entered) data.declarations[before].procedure_scope = scope;
  data.scopes.push_back(s);
}

void AnalysisRecorder::procedure_body(const YYLTYPE &construct) {
  unitc::Scope &s = data.scopes[scope];
  if (!s.has_var_part) s.var_insert = construct.end;
}

void AnalysisRecorder::procedure_end(const Compilation &c, const YYLTYPE &construct) {
  complete_entries_above(c, c.decl.scope_cut);
  recorded_size = c.decl.scope_cut;
  data.scopes[scope].extent = construct;
  scope = 0;
}

void AnalysisRecorder::var_group(const YYLTYPE &construct) {
  unitc::Scope &s = data.scopes[scope];
  s.var_insert = construct.end;
  s.has_var_part = true;
}

void AnalysisRecorder::program_declarations_end(unitc::Position where) {
  if (program_declarations_ended) return;
  program_declarations_ended = true;
  if (!data.scopes[0].has_var_part) data.scopes[0].var_insert = where;
}

void AnalysisRecorder::program_end(const YYLTYPE &construct) { data.scopes[0].extent = construct; }

void AnalysisRecorder::combined(const Compilation &c, int left_unit, int right_unit, int unit,
                                const YYLTYPE &op, const YYLTYPE &construct) {
  unitc::ExpressionUnit x;
  x.span = construct;
  x.op = op;
  x.unit = unit_name(c, unit);
  x.unit_id = unit_declaration(c, unit);
  // The check lets "number" take the other operand's unit.
  bool matched = c.dims ? !c.dims->last_mismatch
                        : left_unit == right_unit || left_unit == 1 || right_unit == 1;
  if (c.dims) x.dimension = dims_powers(c, unit);
  if (!matched) {
    x.left_unit = unit_name(c, left_unit);
    x.right_unit = unit_name(c, right_unit);
    x.left_unit_id = unit_declaration(c, left_unit);
    x.right_unit_id = unit_declaration(c, right_unit);
  }
  data.expressions.push_back(std::move(x));
}

void AnalysisRecorder::cast(const Compilation &c, const ExprValue &value, const YYLTYPE &braces,
                            const YYLTYPE &construct) {
  unitc::ExpressionUnit x;
  x.span = construct;
  x.op = braces;
  x.unit = unit_name(c, value.unit);
  if (c.dims) x.dimension = dims_powers(c, value.unit);
  x.unit_id = unit_declaration(c, value.unit);
  data.expressions.push_back(std::move(x));
}

void AnalysisRecorder::parenthesized(const Compilation &c, const ExprValue &value,
                                     const YYLTYPE &open, const YYLTYPE &close) {
  unitc::ExpressionUnit x;
  x.span = between(open, close);
  x.op = x.span;
  x.unit = unit_name(c, value.unit);
  if (c.dims) x.dimension = dims_powers(c, value.unit);
  x.unit_id = unit_declaration(c, value.unit);
  data.expressions.push_back(std::move(x));
}

void AnalysisRecorder::assignment(const Compilation &c, const Name &target, const ExprValue &value,
                                  const YYLTYPE &name, const YYLTYPE &subscript,
                                  const YYLTYPE &expression) {
  int k = target.entry;
  unitc::Assignment a;
  a.target = between(name, subscript);
  a.value = expression;
  const symtab_type &s = c.symbols.symtab[k];
  if (k > 0 && (s.type == KIND_VAR || s.type == KIND_FORMAL)) {
    a.target_unit = unit_name(c, s.unit);
    a.target_unit_id = unit_declaration(c, s.unit);
  }
  // In the dimensional mode a literal takes the unit of the variable.
  bool literal = c.dims && value.unit == UNIT_LITERAL && !a.target_unit.empty();
  a.value_unit = literal ? a.target_unit : unit_name(c, value.unit);
  a.value_unit_id = literal ? a.target_unit_id : unit_declaration(c, value.unit);
  data.assignments.push_back(std::move(a));
}

void AnalysisRecorder::argument(const YYLTYPE &where) { arguments.push_back(where); }

void AnalysisRecorder::call(const YYLTYPE &name, const YYLTYPE &construct) {
  unitc::Call k;
  k.span = construct;
  k.name = name;
  const unitc::Occurrence *o = occurrence_at(*this, name);
  if (o && o->declaration >= 0 &&
      data.declarations[o->declaration].kind == unitc::SymbolKind::procedure)
    k.procedure = o->declaration;
  // Arguments left over from a call that a syntax error cut short are not
  // this call's.
  for (const Span &a : arguments)
    if (k.span.begin.line < a.begin.line ||
        (k.span.begin.line == a.begin.line && k.span.begin.column <= a.begin.column))
      k.arguments.push_back(a);
  arguments.clear();
  data.calls.push_back(std::move(k));
}
