// Keeping checkpoints, and compiling an edited text from one.
#include "compiler/checkpoints.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using unitc::Position;

// At most this many checkpoints are kept: beyond, every other one goes and
// the spacing doubles, so that a long source costs a bounded memory.
constexpr std::size_t MOST_CHECKPOINTS = 256;
constexpr std::int64_t FIRST_SPACING = 8192;
// An insertion this close after a checkpoint's offset may touch a byte the
// scanner looked at before it returned the token ending there (it looks one
// byte past a token), so such a checkpoint is not started from.
constexpr std::size_t SCANNER_LOOKS_AHEAD = 2;
// The parser starts from stacks that fit its first ones (200 entries);
// deeper ones are not kept.
constexpr std::size_t DEEPEST_KEPT = 150;

bool before(Position a, Position b) { return a.line < b.line || (a.line == b.line && a.column < b.column); }

// The grammar symbol of an identifier, whose value on the stacks is a Name.
int identifier_symbol() {
  for (int k = 0; k < unitc::grammar_symbols(); ++k)
    if (unitc::grammar_symbol_name(k) == "IDENT") return k;
  return -1;
}

Position scanner_place(int line, std::int64_t offset, std::int64_t line_start) {
  return Position{line, static_cast<int>(offset - line_start) + 1};
}

void take_snapshot(Compilation &c, Resumption &r, const int *states, const YYSTYPE *values,
                   const YYLTYPE *places, size_t depth, int errstatus, const YYLTYPE &lookahead) {
  static const int ident = identifier_symbol();
  Snapshot s;
  s.line = c.scan.line;
  s.offset = c.scan.offset;
  s.line_start = c.scan.line_start;
  s.parser.states.assign(states, states + depth);
  s.parser.values.assign(values, values + depth);
  s.parser.places.assign(places, places + depth);
  s.parser.errstatus = errstatus;
  s.parser.lookahead = lookahead;
  for (size_t k = 0; k < depth; ++k)
    if (unitc::state_symbol(states[k]) == ident) s.spellings.emplace_back(k, spelling_of(c.scan, values[k].name));
  s.symbols = c.symbols;
  s.symbols.full = nullptr;
  s.code = c.code;
  s.code.full = nullptr;
  // The procedures kept for the results stay out of the copy.
  std::vector<unitc::Procedure> procedures;
  std::swap(procedures, c.decl.procedures);
  s.decl = c.decl;
  std::swap(procedures, c.decl.procedures);
  s.reported = c.diagnostics.reported();
  s.by_code = c.diagnostics.by_code;

  auto &kept = r.kept->snapshots;
  kept.push_back(std::move(s));
  if (kept.size() == MOST_CHECKPOINTS) {
    std::size_t to = 1;
    for (std::size_t from = 2; from < kept.size(); from += 2) kept[to++] = std::move(kept[from]);
    kept.resize(to);
    r.spacing *= 2;
  }
}

bool same_symbols(const SymbolTable &original, const SymbolTable &edited, const PlaceMap &places) {
  if (original.symsize != edited.symsize || original.nesting != edited.nesting || original.base != edited.base ||
      original.unit != edited.unit || original.proc != edited.proc)
    return false;
  // Entry 0 is the lookup's sentinel; an entry above symsize (of an ended
  // procedure) is written whole before it is read again.
  for (int k = 1; k <= original.symsize && k < SYMTAB_SIZE; ++k) {
    const symtab_type &a = original.symtab[k], &b = edited.symtab[k];
    if (std::memcmp(a.name, b.name, sizeof a.name) != 0 || a.nesting != b.nesting || a.type != b.type ||
        a.unit != b.unit || std::memcmp(&a.sym, &b.sym, sizeof a.sym) != 0 ||
        original.spelling[k] != edited.spelling[k] || places.span(original.declared[k]) != edited.declared[k])
      return false;
  }
  return true;
}

bool same_code(const CodeTable &original, const CodeTable &edited) {
  if (original.triple != edited.triple || original.constSize != edited.constSize ||
      original.showStart != edited.showStart)
    return false;
  for (int t = 0; t < CODE_SIZE; ++t) {
    const code_type &a = original.code[t], &b = edited.code[t];
    if (a.opcode != b.opcode || a.prefix1 != b.prefix1 || a.prefix2 != b.prefix2 || a.first != b.first ||
        a.second != b.second)
      return false;
  }
  for (int k = 0; k < CONST_POOL_SIZE; ++k)
    if (original.const_pool[k].value != edited.const_pool[k].value ||
        original.const_pool[k].triple != edited.const_pool[k].triple)
      return false;
  return true;
}

bool same_declarations(const Declarations &a, const Declarations &b) {
  return a.var_start == b.var_start && a.const_entry == b.const_entry && a.proc_entered == b.proc_entered &&
         a.scope_cut == b.scope_cut && a.proc_before_rejected == b.proc_before_rejected &&
         a.main_entry == b.main_entry;
}

// The parser's stacks: the same states, values and (moved) places. An
// identifier's value is compared without where its spelling is kept, which
// differs between two compilations that read different identifiers before.
bool same_stacks(const ParserStacks &original, const int *states, const YYSTYPE *values, const YYLTYPE *places,
                 size_t depth, int errstatus, const PlaceMap &moved) {
  static const int ident = identifier_symbol();
  if (original.states.size() != depth || original.errstatus != errstatus) return false;
  for (size_t k = 0; k < depth; ++k) {
    if (original.states[k] != states[k] || moved.span(original.places[k]) != places[k]) return false;
    const YYSTYPE &a = original.values[k], &b = values[k];
    if (unitc::state_symbol(states[k]) == ident) {
      if (a.name.entry != b.name.entry || std::memcmp(a.name.normalized, b.name.normalized, sizeof a.name.normalized) != 0)
        return false;
    } else if (std::memcmp(&a, &b, sizeof a) != 0) {
      return false;
    }
  }
  return true;
}

// Whether the edited compilation, between two tokens, is where the original
// was at checkpoint `s`.
bool converged(const Compilation &c, const Snapshot &s, const PlaceMap &moved, const int *states,
               const YYSTYPE *values, const YYLTYPE *places, size_t depth, int errstatus) {
  return moved.begin(scanner_place(s.line, s.offset, s.line_start)) ==
             scanner_place(c.scan.line, c.scan.offset, c.scan.line_start) &&
         same_stacks(s.parser, states, values, places, depth, errstatus, moved) && same_declarations(s.decl, c.decl) &&
         same_code(s.code, c.code) && same_symbols(s.symbols, c.symbols, moved);
}

void compare_with_original(Compilation &c, Resumption &r, const int *states, const YYSTYPE *values,
                           const YYLTYPE *places, size_t depth, int errstatus) {
  const auto &snapshots = r.original->snapshots;
  while (r.next < snapshots.size() && snapshots[r.next].offset + r.shift < c.scan.offset) ++r.next;
  if (r.next < snapshots.size() && snapshots[r.next].offset + r.shift == c.scan.offset) {
    if (depth > 0 && converged(c, snapshots[r.next], *r.places, states, values, places, depth, errstatus))
      throw Converged{r.next};
    ++r.next;
  }
  if (c.scan.offset > r.give_up_after) throw GaveUp{};
  c.next_checkpoint = r.next < snapshots.size() ? snapshots[r.next].offset + r.shift : INT64_MAX;
}

// The byte offset in `text` of each checkpoint's scanner position: the
// scanner does not count a CR before an LF, so in a text with CRs its
// offsets are found again from its lines.
std::vector<std::size_t> text_offsets(const unitc::Checkpoints &kept, std::string_view text) {
  std::vector<std::size_t> offsets;
  if (text.find('\r') == std::string_view::npos) {
    for (const Snapshot &s : kept.snapshots) offsets.push_back(std::min(text.size(), static_cast<std::size_t>(s.offset)));
    return offsets;
  }
  int line = 1;
  std::size_t line_start = 0;
  for (const Snapshot &s : kept.snapshots) {
    while (line < s.line) {
      std::size_t feed = text.find('\n', line_start);
      if (feed == std::string_view::npos) break;
      line_start = feed + 1;
      ++line;
    }
    offsets.push_back(std::min(text.size(), line_start + static_cast<std::size_t>(s.offset - s.line_start)));
  }
  return offsets;
}

std::vector<long> difference(const std::vector<long> &later, const std::vector<long> &earlier) {
  std::vector<long> d(later.size());
  for (std::size_t k = 0; k < later.size(); ++k) d[k] = later[k] - (k < earlier.size() ? earlier[k] : 0);
  return d;
}

}  // namespace

PlaceMap::PlaceMap(const std::vector<unitc::Insertion> &insertions) {
  for (const unitc::Insertion &i : insertions) {
    int feeds = static_cast<int>(std::count(i.text.begin(), i.text.end(), '\n'));
    std::size_t last = i.text.rfind('\n');
    int length = static_cast<int>(last == std::string::npos ? i.text.size() : i.text.size() - last - 1);
    shapes_.push_back({i.at, feeds, length});
  }
}

// From the last insertion back to the first: whether a place follows an
// insertion is decided on its original place, and each insertion moves it
// from where the later ones put it.
Position PlaceMap::moved(Position p, bool at_moves) const {
  if (p.line == 0) return p;
  Position to = p;
  for (auto s = shapes_.rbegin(); s != shapes_.rend(); ++s) {
    bool after = before(s->at, p) || (at_moves && s->at == p);
    if (!after) continue;
    if (to.line == s->at.line) {
      to.column = s->line_feeds == 0 ? to.column + s->length : to.column - s->at.column + s->length + 1;
      to.line += s->line_feeds;
    } else {
      to.line += s->line_feeds;
    }
  }
  return to;
}

void count_diagnostics_by_code(Compilation &c) {
  c.diagnostics.by_code.assign(unitc::diagnostic_codes().size() + 1, 0);
}

void keep_checkpoints(Compilation &c, Resumption &r) {
  c.resumption = &r;
  r.spacing = FIRST_SPACING;
  c.next_checkpoint = 0;
  count_diagnostics_by_code(c);
}

void parser_at_checkpoint(Compilation &c, const int *states, const YYSTYPE *values, const YYLTYPE *places,
                          size_t depth, int errstatus, const YYLTYPE &lookahead) {
  Resumption &r = *c.resumption;
  if (r.kept == nullptr) {
    compare_with_original(c, r, states, values, places, depth, errstatus);
    return;
  }
  // A stack too deep to start from (it must fit the parser's first
  // stacks) is not kept; the next boundary is tried.
  if (depth == 0 || depth > DEEPEST_KEPT) return;
  take_snapshot(c, r, states, values, places, depth, errstatus, lookahead);
  c.next_checkpoint = c.scan.offset + r.spacing;
}

const ParserStacks *parser_to_resume(Compilation &c) {
  return c.resumption != nullptr && c.resumption->start != nullptr ? &c.resumption->resumed : nullptr;
}

namespace unitc {

std::optional<EditedDiagnostics> compile_edited(const Result &original, std::string_view text,
                                                std::string_view edited,
                                                const std::vector<Insertion> &insertions, Position look_at,
                                                std::size_t limit) {
  if (!original.checkpoints || original.checkpoints->snapshots.empty() || insertions.empty()) return std::nullopt;
  // The insertions in order, within the text, without a CR (which the
  // scanner may drop), and not between a CR and its LF.
  std::size_t inserted = 0;
  for (std::size_t k = 0; k < insertions.size(); ++k) {
    const Insertion &i = insertions[k];
    if (i.offset > text.size() || (k > 0 && i.offset < insertions[k - 1].offset) ||
        i.text.find('\r') != std::string::npos || (i.offset > 0 && text[i.offset - 1] == '\r'))
      return std::nullopt;
    inserted += i.text.size();
  }
  if (edited.size() != text.size() + inserted) return std::nullopt;

  const Checkpoints &kept = *original.checkpoints;
  const std::vector<std::size_t> offsets = text_offsets(kept, text);
  // The last checkpoint before the first insertion (the first one, before
  // any token, always is); the first one after the last insertion.
  std::size_t from = 0;
  for (std::size_t k = 1; k < offsets.size(); ++k)
    if (offsets[k] + SCANNER_LOOKS_AHEAD <= insertions.front().offset) from = k;
  std::size_t next = from + 1;
  while (next < offsets.size() && offsets[next] < insertions.back().offset) ++next;
  const Snapshot &start = kept.snapshots[from];

  PlaceMap places(insertions);
  Resumption r;
  r.start = &start;
  r.original = &kept;
  r.next = next;
  r.shift = static_cast<std::int64_t>(inserted);
  r.places = &places;
  r.resumed = start.parser;
  if (limit < static_cast<std::size_t>(INT64_MAX - start.offset))
    r.give_up_after = start.offset + static_cast<std::int64_t>(limit);

  EditedDiagnostics out;
  out.first = start.reported;
  auto c = std::make_unique<Compilation>();
  BytesReader reader(edited.substr(offsets[from]));
  c->scan.reader = &reader;
  c->resumption = &r;
  // Counted by code; kept only at the place asked for (and the first ones,
  // as any compilation keeps them).
  count_diagnostics_by_code(*c);
  c->diagnostics.watched_place = look_at;
  std::size_t stopped_at = kept.snapshots.size();  // no checkpoint: the end
  try {
    CompilationCloser closer{*c};
    scanner_open(c->scan);
    c->scan.line = start.line;
    c->scan.offset = start.offset;
    c->scan.line_start = start.line_start;
    c->symbols = start.symbols;
    c->symbols.full = c.get();
    c->code = start.code;
    c->code.full = c.get();
    c->decl = start.decl;
    // The identifiers on the stacks, kept by this scanner.
    for (const auto &[k, spelling] : start.spellings)
      r.resumed.values[k].name.spelling = c->scan.spellings.add(spelling.data(), spelling.size());
    c->next_checkpoint = next < kept.snapshots.size() ? kept.snapshots[next].offset + r.shift : INT64_MAX;
    try {
      yyparse_resumable(*c, c->scan.flex);
    } catch (Converged &at) {
      stopped_at = at.index;
    } catch (GaveUp &) {
      out.finished = false;
    }
  } catch (CompilationStopped &) {
    // Read to where it stopped, as the original was.
  }
  if (stopped_at < kept.snapshots.size()) {
    out.last = kept.snapshots[stopped_at].reported;
    out.original_counts = difference(kept.snapshots[stopped_at].by_code, start.by_code);
  } else {
    out.last = original.diagnostics.size() + original.diagnostics_omitted;
    out.original_counts = difference(original.diagnostic_counts, start.by_code);
  }
  out.reported = c->diagnostics.reported();
  out.counts = std::move(c->diagnostics.by_code);
  out.at_place = std::move(c->diagnostics.at_watched_place);
  out.compiled = static_cast<std::size_t>(c->scan.offset - start.offset);
  return out;
}

}  // namespace unitc
