// The recorder of the analysis for editors (see analysis.h).
#include "compiler/analysis.h"

#include <utility>

#include "compiler/compilation.h"
#include "symbols/symtab.h"

using unitc::Span;

namespace {

bool recording(const Compilation &c) { return c.analysis != nullptr; }

// A unit index as the normalised name of its unit; "" for the 0 that an
// operand in error carries.
std::string unit_name(const Compilation &c, int u) {
  if (u <= 0 || u >= SYMTAB_SIZE) return "";
  return c.symtab[u].name;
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
  const symtab_type &e = c.symtab[k];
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
}

// Entries above `size` are about to be discarded (or the compilation is
// over): their declarations take their final data.
void complete_entries_above(Compilation &c, int size) {
  for (int k = size + 1; k <= c.analysis->recorded_size && k < SYMTAB_SIZE; ++k) {
    complete_declaration(c, k);
    c.analysis->declaration_of[k] = -1;
  }
}

// The end of the input read so far.
unitc::Position read_position(const Compilation &c) {
  return unitc::Position{c.line, static_cast<int>(c.offset - c.line_start) + 1};
}

}  // namespace

void start_analysis(Compilation &c) {
  c.analysis = std::make_unique<AnalysisRecorder>();
  AnalysisRecorder &r = *c.analysis;
  r.declaration_of.assign(SYMTAB_SIZE, -1);
  unitc::Scope program;
  program.extent.begin = unitc::Position{1, 1};
  r.data.scopes.push_back(program);
}

unitc::Analysis finish_analysis(Compilation &c) {
  if (!recording(c)) return {};
  AnalysisRecorder &r = *c.analysis;
  complete_entries_above(c, 1);
  unitc::Position end = read_position(c);
  for (unitc::Scope &s : r.data.scopes)
    if (s.extent.end.line == 0) s.extent.end = end;
  return std::move(r.data);
}

void record_name(Compilation &c, int k, int length) {
  if (!recording(c)) return;
  AnalysisRecorder &r = *c.analysis;
  YYLTYPE span;
  locate_token(c, span, length);
  // The program's name is the identifier right after PROGRAM, which is
  // still the last token read.
  if (r.program_keyword.begin.line != 0) {
    bool is_program_name = c.lookahead && *c.lookahead == r.program_keyword;
    r.program_keyword = Span{};
    if (is_program_name) return;
  }
  unitc::Occurrence o;
  o.span = span;
  o.declaration = k > 0 && k < SYMTAB_SIZE ? r.declaration_of[k] : -1;
  o.spelling.assign(c.id_text, static_cast<size_t>(length));
  r.data.occurrences.push_back(std::move(o));
}

void record_program_heading(Compilation &c) {
  if (!recording(c) || !c.lookahead) return;
  c.analysis->program_keyword = *c.lookahead;
}

void record_declaration(Compilation &c, const YYLTYPE &where) {
  if (!recording(c)) return;
  AnalysisRecorder &r = *c.analysis;
  if (c.symsize <= r.recorded_size) return;  // rejected, or the table was full
  int k = c.symsize;
  r.recorded_size = k;
  const symtab_type &e = c.symtab[k];
  unitc::Declaration d;
  d.kind = static_cast<unitc::SymbolKind>(e.type);
  d.name = c.spelling[k];
  d.normalized = e.name;
  d.scope = d.kind == unitc::SymbolKind::procedure ? 0 : r.scope;
  d.span = where;
  int id = static_cast<int>(r.data.declarations.size());
  r.declaration_of[k] = id;
  if (d.kind == unitc::SymbolKind::formal) {
    int p = r.data.scopes[r.scope].procedure;
    if (p >= 0) r.data.declarations[p].formals.push_back(id);
  }
  r.data.declarations.push_back(std::move(d));
  unitc::Occurrence *o = occurrence_at(r, where);
  if (!o) return;
  o->declaration = id;
  o->is_declaration = true;
}

void record_procedure(Compilation &c, const YYLTYPE &where) {
  if (!recording(c)) return;
  AnalysisRecorder &r = *c.analysis;
  int before = static_cast<int>(r.data.declarations.size());
  record_declaration(c, where);
  bool entered = static_cast<int>(r.data.declarations.size()) > before;
  unitc::Scope s;
  s.procedure = entered ? before : -1;
  s.parent = 0;
  s.extent.begin = where.begin;  // until the heading is known, at the end
  r.scope = static_cast<int>(r.data.scopes.size());
  if (entered) r.data.declarations[before].procedure_scope = r.scope;
  r.data.scopes.push_back(s);
}

void record_procedure_body(Compilation &c) {
  if (!recording(c)) return;
  unitc::Scope &s = c.analysis->data.scopes[c.analysis->scope];
  if (!s.has_var_part) s.var_insert = c.construct->end;
}

void record_procedure_end(Compilation &c) {
  if (!recording(c)) return;
  AnalysisRecorder &r = *c.analysis;
  complete_entries_above(c, c.scope_cut);
  r.recorded_size = c.scope_cut;
  r.data.scopes[r.scope].extent = *c.construct;
  r.scope = 0;
}

void record_var_group(Compilation &c) {
  if (!recording(c)) return;
  unitc::Scope &s = c.analysis->data.scopes[c.analysis->scope];
  s.var_insert = c.construct->end;
  s.has_var_part = true;
}

void record_program_declarations_end(Compilation &c, unitc::Position where) {
  if (!recording(c) || c.analysis->program_declarations_ended) return;
  c.analysis->program_declarations_ended = true;
  unitc::Scope &program = c.analysis->data.scopes[0];
  if (!program.has_var_part) program.var_insert = where;
}

void record_program_end(Compilation &c) {
  if (!recording(c)) return;
  c.analysis->data.scopes[0].extent = *c.construct;
}

void record_combined(Compilation &c, int left_unit, int right_unit, int unit, const YYLTYPE &op) {
  if (!recording(c)) return;
  unitc::ExpressionUnit x;
  x.span = *c.construct;
  x.op = op;
  x.unit = unit_name(c, unit);
  // The check lets "number" take the other operand's unit.
  bool matched = left_unit == right_unit || left_unit == 1 || right_unit == 1;
  if (!matched) {
    x.left_unit = unit_name(c, left_unit);
    x.right_unit = unit_name(c, right_unit);
  }
  c.analysis->data.expressions.push_back(std::move(x));
}

void record_cast(Compilation &c, YYSTYPE value, const YYLTYPE &braces) {
  if (!recording(c)) return;
  unitc::ExpressionUnit x;
  x.span = *c.construct;
  x.op = braces;
  x.unit = unit_name(c, value.uval);
  c.analysis->data.expressions.push_back(std::move(x));
}

void record_parenthesized(Compilation &c, YYSTYPE value, const YYLTYPE &open, const YYLTYPE &close) {
  if (!recording(c)) return;
  unitc::ExpressionUnit x;
  x.span = between(open, close);
  x.op = x.span;
  x.unit = unit_name(c, value.uval);
  c.analysis->data.expressions.push_back(std::move(x));
}

void record_assignment(Compilation &c, int k, YYSTYPE value, const YYLTYPE &name,
                       const YYLTYPE &subscript, const YYLTYPE &expression) {
  if (!recording(c)) return;
  unitc::Assignment a;
  a.target = between(name, subscript);
  a.value = expression;
  const symtab_type &s = c.symtab[k];
  if (k > 0 && (s.type == KIND_VAR || s.type == KIND_FORMAL)) a.target_unit = unit_name(c, s.unit);
  a.value_unit = unit_name(c, value.uval);
  c.analysis->data.assignments.push_back(std::move(a));
}

void record_argument(Compilation &c, const YYLTYPE &where) {
  if (!recording(c)) return;
  c.analysis->arguments.push_back(where);
}

void record_call(Compilation &c, const YYLTYPE &name) {
  if (!recording(c)) return;
  AnalysisRecorder &r = *c.analysis;
  unitc::Call call;
  call.span = *c.construct;
  call.name = name;
  const unitc::Occurrence *o = occurrence_at(r, name);
  if (o && o->declaration >= 0 && r.data.declarations[o->declaration].kind == unitc::SymbolKind::procedure)
    call.procedure = o->declaration;
  // Arguments left over from a call that a syntax error cut short are not
  // this call's.
  for (const Span &a : r.arguments)
    if (call.span.begin.line < a.begin.line ||
        (call.span.begin.line == a.begin.line && call.span.begin.column <= a.begin.column))
      call.arguments.push_back(a);
  r.arguments.clear();
  r.data.calls.push_back(std::move(call));
}
