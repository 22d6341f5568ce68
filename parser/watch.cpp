// The watcher: events from the parser's points and the actions' effects.
#include "parser/watch.h"

#include <cstdint>
#include <string_view>

#include "parser/actions.h"
#include "unitc/event_record.h"


using unitc::CompileEvent;
using unitc::EventKind;

void start_watch(Compilation &c, unitc::CompileObserver *observer, unitc::EventRecord *record) {
  if (observer || record) c.watch.reset(new Watch(observer, record));
}

void WatchDelete::operator()(Watch *w) const { delete w; }

// The scanner's last match (flex's own accessors).
char *yyget_text(void *scanner);
int yyget_leng(void *scanner);

namespace {

// The token just read as the source spells it: the start of the scanner's
// last match, as long as the token's span.
std::string_view token_text(const Compilation &c, const YYLTYPE &where) {
  int length = where.end.column - where.begin.column;
  int matched = yyget_leng(c.scan.flex);
  if (where.begin.line != where.end.line || length <= 0 || length > matched) return {};
  return std::string_view(yyget_text(c.scan.flex), static_cast<size_t>(length));
}

CompileEvent event_of(const Compilation &c, EventKind kind) {
  // Copied from a blank one rather than built: the compiler clears a
  // fresh one with a string instruction that is slow to start, and there
  // is an event for every step of the parser.
  static CompileEvent blank;
  CompileEvent e = blank;
  e.kind = kind;
  e.listed = c.out.written();
  return e;
}

void tell(Compilation &c, const CompileEvent &e) {
  Watch &w = *c.watch;
  if (w.record) w.record->event(e);
  if (w.observer) w.observer->event(e);
}

// Tells the event that `fill` makes of a blank one of its kind, for the
// events of every step of the parser: the record's writing is compiled in
// here (the record is final), so that for a record the event costs no call
// and is built only as far as the record reads it; an observer gets all of
// it.
template <class Fill>
inline void tell_step(Compilation &c, EventKind kind, Fill fill) {
  Watch &w = *c.watch;
  if (w.record) {
    CompileEvent e = event_of(c, kind);
    fill(e);
    w.record->event(e);
  }
  if (w.observer) {
    CompileEvent e = event_of(c, kind);
    fill(e);
    w.observer->event(e);
  }
}

unitc::EntryState entry_state(const Compilation &c, int k) {
  const symtab_type &s = c.symbols.symtab[k];
  unitc::EntryState e;
  e.index = k;
  e.kind = static_cast<unitc::SymbolKind>(s.type >= KIND_NONE && s.type <= KIND_FORMAL ? s.type : 0);
  e.name = c.symbols.spelling[k];
  e.normalized = std::string_view(s.name, strnlen(s.name, NAME_LENGTH));
  e.nesting = s.nesting;
  e.unit = s.unit;
  e.data[0] = s.sym.var.base;
  e.data[1] = s.sym.var.size;
  e.data[2] = s.sym.var.low;
  return e;
}

// Names are NUL-padded to their last byte: compared in one word and a byte.
static_assert(NAME_LENGTH + 1 == sizeof(std::uint64_t) + 1);
inline bool same_name(const char (&a)[NAME_LENGTH + 1], const char (&b)[NAME_LENGTH + 1]) {
  std::uint64_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x == y && a[NAME_LENGTH] == b[NAME_LENGTH];
}

inline bool same_entry(const symtab_type &a, const symtab_type &b) {
  return same_name(a.name, b.name) && a.nesting == b.nesting && a.type == b.type && a.unit == b.unit &&
         a.sym.var.base == b.sym.var.base && a.sym.var.size == b.sym.var.size && a.sym.var.low == b.sym.var.low;
}

void tell_entry(Compilation &c, EventKind kind, int k) {
  Watch &w = *c.watch;
  w.entries[k] = c.symbols.symtab[k];
  unitc::EntryState s = entry_state(c, k);
  CompileEvent e = event_of(c, kind);
  e.entry = &s;
  e.span = c.symbols.declared[k];
  tell(c, e);
}

// The operand that holds a jump's target (0 until it is patched): `first`
// of a "JUMP", `second` of a conditional jump; 0 for other triples.
int target_operand(Opcode op) {
  if (op == Opcode::jump) return 1;
  return op >= Opcode::jz && op <= Opcode::jnp ? 2 : 0;
}

int operand_value(const code_type &t, int operand) { return operand == 1 ? t.first : t.second; }

// The triples emitted and the jumps patched since the last point. A jump
// whose target is 0 waits for it; once it is set, that is its patch.
void catch_up_code(Compilation &c) {
  Watch &w = *c.watch;
  const CodeTable &code = c.code;
  if (code.triple < w.triples) {  // the tables were reset for a new program
    w.triples = code.triple;
    w.open_jumps.clear();
  }
  for (; w.triples < code.triple; ++w.triples) {
    int k = w.triples;
    const code_type &t = code.code[k];
    unitc::Triple triple{t.opcode, unitc::Operand{t.prefix1, t.first}, unitc::Operand{t.prefix2, t.second},
                         0, code.emitted_by[k]};
    CompileEvent e = event_of(c, EventKind::emit);
    e.triple = k;
    e.code = &triple;
    e.span = triple.span;
    tell(c, e);
    int operand = target_operand(t.opcode);
    if (operand != 0 && operand_value(t, operand) == 0) w.open_jumps.emplace_back(k, operand);
  }
  for (size_t j = 0; j < w.open_jumps.size();) {
    auto [k, operand] = w.open_jumps[j];
    int value = operand_value(code.code[k], operand);
    if (value == 0) {
      ++j;
      continue;
    }
    w.open_jumps.erase(w.open_jumps.begin() + static_cast<long>(j));
    CompileEvent e = event_of(c, EventKind::patch);
    e.triple = k;
    e.operand = operand;
    e.value = value;
    e.span = code.emitted_by[k];
    tell(c, e);
  }
}

void catch_up_symbols(Compilation &c);

void tell_diagnostics(Compilation &c) {
  Watch &w = *c.watch;
  while (w.diagnostics < c.diagnostics.items.size()) {
    CompileEvent e = event_of(c, EventKind::diagnostic);
    e.diagnostic = &c.diagnostics.items[w.diagnostics];
    e.span = e.diagnostic->span;
    e.value = static_cast<int>(w.diagnostics++);
    tell(c, e);
  }
}

// Whether the table's entries are those last seen. Most points compare a
// table of a few entries, for which a call of memcmp costs more than
// comparing their fields.
inline bool same_entries(const symtab_type *a, const symtab_type *b, int n) {
  if (n > 8) return std::memcmp(a, b, sizeof(symtab_type) * static_cast<size_t>(n)) == 0;
  for (int k = 0; k < n; ++k)
    if (!same_entry(a[k], b[k])) return false;
  return true;
}

// Reports what the actions changed since the last point: new diagnostics,
// a scope opened or closed, entries added or changed, triples emitted and
// jumps patched. Most points find nothing changed, which the few
// comparisons here tell without a call.
inline void catch_up(Compilation &c) {
  Watch &w = *c.watch;
  if (w.diagnostics < c.diagnostics.items.size()) tell_diagnostics(c);
  // Only actions change the tables, and one has run only after a reduction.
  if (!w.reduced) return;
  w.reduced = false;
  const SymbolTable &t = c.symbols;
  if (t.symsize != w.size || t.nesting != w.nesting || !same_entries(&t.symtab[1], &w.entries[1], t.symsize))
    catch_up_symbols(c);
  if (c.code.triple != w.triples || !w.open_jumps.empty()) catch_up_code(c);
}

void catch_up_symbols(Compilation &c) {
  Watch &w = *c.watch;
  const SymbolTable &t = c.symbols;
  w.unit_words.clear();
  if (t.symsize < w.size) {
    CompileEvent e = event_of(c, EventKind::scope_close);
    e.value = w.size = t.symsize;
    tell(c, e);
  }
  if (t.nesting != w.nesting) {
    w.nesting = t.nesting;
    if (t.nesting == 2) {
      CompileEvent e = event_of(c, EventKind::scope_open);
      e.value = w.size;
      tell(c, e);
    }
  }
  if (w.entries.size() < static_cast<size_t>(t.symsize) + 1) {
    w.entries.resize(static_cast<size_t>(t.symsize) + 1);
  }
  for (int k = 1; k <= t.symsize; ++k) {
    if (k > w.size) {
      tell_entry(c, EventKind::enter, k);
      w.size = k;
    } else if (!same_entry(t.symtab[k], w.entries[k])) {
      tell_entry(c, EventKind::complete, k);
    }
  }
  // Bytes that no field holds count too in the quick comparison.
  std::memcpy(&w.entries[1], &t.symtab[1], sizeof(symtab_type) * static_cast<size_t>(t.symsize));
}

// Reports an error that the parser found without reporting it (within
// three tokens of the last one), at the first step of its recovery.
void detected(Compilation &c) {
  Watch &w = *c.watch;
  if (w.recovering) return;
  w.recovering = true;
  CompileEvent e = event_of(c, EventKind::syntax_error);
  e.state = w.top();
  e.symbol = w.token;
  e.span = w.token_span;
  tell(c, e);
}

// The lookahead dropped without being shifted: skipped by a recovery.
void discarded(Compilation &c) {
  Watch &w = *c.watch;
  if (!w.holding) return;
  w.holding = false;
  CompileEvent e = event_of(c, EventKind::discard);
  e.symbol = w.token;
  e.span = w.token_span;
  tell(c, e);
}

// The grammar symbol `expression`, whose reductions tell their unit.
int expression_symbol() {
  static const int symbol = [] {
    for (int s = 0; s < unitc::grammar_symbols(); ++s)
      if (unitc::grammar_symbol_name(s) == "expression") return s;
    return -1;
  }();
  return symbol;
}

// Tells the unit of the expression reduced last, once its action has
// given it a value: at the parser's next point but those inside actions.
void tell_waiting_unit(Compilation &c);
inline void tell_unit(Compilation &c) {
  if (c.watch->value_frame) tell_waiting_unit(c);
}

void tell_waiting_unit(Compilation &c) {
  Watch &w = *c.watch;
  size_t frame = w.value_frame;
  int u = w.unit_read ? w.unit : w.values[frame].operand.unit;
  w.value_frame = 0;
  if (w.unit_words.size() <= static_cast<size_t>(u)) w.unit_words.resize(static_cast<size_t>(u) + 1);
  std::string &words = w.unit_words[static_cast<size_t>(u)];
  if (words.empty()) words = unit_words(c, u);
  CompileEvent e = event_of(c, EventKind::unit);
  e.value = u;
  e.text = words;
  e.span = w.frames[frame].span;
  tell(c, e);
}

}  // namespace

void watch_stacks_move(Compilation &c, const YYSTYPE *values) {
  Watch &w = *c.watch;
  if (w.value_frame && !w.unit_read) {
    w.unit = values[w.value_frame].operand.unit;
    w.unit_read = true;
  }
  w.values = nullptr;
}

void watch_shift(Compilation &c, int to, int symbol) {
  Watch &w = *c.watch;
  catch_up(c);
  tell_unit(c);
  const int from = w.top();
  w.holding = false;
  w.push(to, w.token_span);
  tell_step(c, EventKind::shift, [&](CompileEvent &e) {
    e.state = from;
    e.to = to;
    e.symbol = symbol;
    e.span = w.token_span;
  });
}

void watch_before_token(Compilation &c) {
  catch_up(c);
  tell_unit(c);
  discarded(c);
}

void watch_token(Compilation &c, int token_code, int symbol, const YYSTYPE &value, const YYLTYPE &where) {
  Watch &w = *c.watch;
  w.token = symbol;
  w.token_span = where;
  w.holding = true;
  std::string integer;
  std::string_view text;
  if (token_code == IDENT) {
    text = spelling_of(c.scan, value.name);
  } else if (token_code == INTEGER) {
    integer = std::to_string(value.integer);
    text = integer;
  } else if (token_code > 0) {
    text = token_text(c, where);
  }
  tell_step(c, EventKind::token, [&](CompileEvent &e) {
    e.symbol = symbol;
    e.span = where;
    e.text = text;
  });
}

// "left: right side" from the states the rule pops, whose symbols are its
// right side.
static const std::string &rule_text(Watch &w, int rule, int left, int length) {
  if (w.rules.empty()) w.rules.resize(static_cast<size_t>(unitc::grammar_rules()));
  std::string &text = w.rules[static_cast<size_t>(rule)];
  if (!text.empty()) return text;
  text = unitc::grammar_symbol_name(left);
  text += ':';
  if (length == 0) text += " %empty";
  for (size_t k = w.depth - static_cast<size_t>(length); k < w.depth; ++k) {
    text += ' ';
    text += unitc::grammar_symbol_name(unitc::state_symbol(w.frames[k].state));
  }
  return text;
}

void watch_reduce(Compilation &c, const Reduction &r, const YYLTYPE &construct) {
  Watch &w = *c.watch;
  catch_up(c);
  tell_unit(c);
  const std::string &text = rule_text(w, r.rule, r.left, r.length);
  w.depth -= static_cast<size_t>(r.length);
  const int uncovered = w.top();
  w.push(r.to, construct);
  w.reduced = true;
  if (r.left == expression_symbol()) {
    w.value_frame = w.depth - 1;
    w.unit_read = false;
  }
  tell_step(c, EventKind::reduce, [&](CompileEvent &e) {
    e.text = text;
    e.rule = r.rule;
    e.symbol = r.left;
    e.length = r.length;
    e.state = uncovered;
    e.to = r.to;
    e.span = construct;
  });
}

void watch_syntax_error(Compilation &c, int state) {
  Watch &w = *c.watch;
  catch_up(c);
  tell_unit(c);
  w.recovering = true;
  CompileEvent e = event_of(c, EventKind::syntax_error);
  e.state = state;
  e.symbol = w.token;
  e.span = w.token_span;
  e.value = 1;
  tell(c, e);
}

void watch_resume(Compilation &c, size_t depth, int to, const YYLTYPE &error_span, bool no_lookahead) {
  Watch &w = *c.watch;
  catch_up(c);
  tell_unit(c);
  detected(c);
  if (no_lookahead) discarded(c);
  while (w.depth > depth) {
    CompileEvent e = event_of(c, EventKind::pop);
    e.state = w.top();
    e.symbol = unitc::state_symbol(e.state);
    e.span = w.frames[w.depth - 1].span;
    --w.depth;
    tell(c, e);
  }
  w.recovering = false;
  CompileEvent e = event_of(c, EventKind::resume);
  e.state = w.top();
  e.to = to;
  e.symbol = unitc::state_symbol(to);
  e.span = error_span;
  w.push(to, error_span);
  tell(c, e);
}

void watch_put_back(Compilation &c, int token_code) {
  Watch &w = *c.watch;
  catch_up(c);
  discarded(c);
  w.token = token_symbol(token_code);
  w.holding = true;
  CompileEvent e = event_of(c, EventKind::put_back);
  e.symbol = w.token;
  e.span = w.token_span;
  tell(c, e);
}

void watch_end(Compilation &c, int status) {
  catch_up(c);
  // The parser's stacks are gone: a unit not read before is not told.
  if (!c.watch->unit_read) c.watch->value_frame = 0;
  tell_unit(c);
  CompileEvent e = event_of(c, EventKind::end);
  e.value = status;
  tell(c, e);
}

void watch_symbols_listed(Compilation &c) {
  catch_up(c);
  tell(c, event_of(c, EventKind::symbols_listed));
}
