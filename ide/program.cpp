// A compiled program and its places; names, scopes and what is where.
#include <algorithm>
#include <map>

#include "unitc/ide.h"
#include "names.h"

namespace unitc::ide {

namespace {

// Measures in bytes through `offset`, so `expression_at` can compare expressions of any line span.
std::size_t span_length(const Program &program, Span s) {
  return program.offset(s.end) - program.offset(s.begin);
}

Result compile_for_editor(std::string_view text, UnitsMode units) {
  CompileOptions options;
  options.analysis = true;
  options.units = units;
  // For checking fixes by compiling a few kilobytes around their edits.
  options.checkpoints = true;
  return compile(Source::bytes(text), ListingSink::none(), options);
}

}  // namespace

// `text` is copied into the delegated constructor, so `compile_for_editor` still reads the
// caller's string.
Program::Program(std::string text, UnitsMode units) : Program(text, compile_for_editor(text, units)) {}

Program::Program(std::string text, Result compiled) : text_(std::move(text)), result_(std::move(compiled)) {
  // Line n starts at `line_starts_[n - 1]`, and each '\n' starts the next line one byte later. For
  // example, "ab\ncd" gives {0, 3}.
  line_starts_.push_back(0);
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n') line_starts_.push_back(i + 1);
  const Analysis &a = result_.analysis;
  // Where each expression answers: its operator, either brace of a cast,
  // or either parenthesis of a parenthesised expression.
  for (std::size_t i = 0; i < a.expressions.size(); ++i) {
    const ExpressionUnit &e = a.expressions[i];
    std::size_t begin = offset(e.op.begin), end = offset(e.op.end);
    // An operator with no bytes gives no place, and its length does not count toward
    // `longest_operator_`.
    if (begin >= end) continue;
    int x = static_cast<int>(i);
    if (text_[begin] == '(') {
      operators_.push_back({begin, begin + 1, x});
      std::size_t close = offset(e.span.end);
      // `close > begin + 1` keeps a one-byte span's opening parenthesis from also being taken as
      // its closing one.
      if (close > begin + 1 && text_[close - 1] == ')') operators_.push_back({close - 1, close, x});
    } else if (text_[begin] == '{') {
      // The braces; the unit between them is a name of its own.
      operators_.push_back({begin, begin + 1, x});
      if (end > begin + 1 && text_[end - 1] == '}') operators_.push_back({end - 1, end, x});
    } else {
      operators_.push_back({begin, end, x});
    }
    // This is the full operator length, even for a brace pair. `expression_at` relies on it as the
    // farthest a place can reach past its begin.
    longest_operator_ = std::max(longest_operator_, end - begin);
  }
  // A stable sort keeps places with equal begins in expression order, so `expression_at` meets
  // them in a known order.
  std::stable_sort(operators_.begin(), operators_.end(),
                   [](const OperatorPlace &x, const OperatorPlace &y) { return x.begin < y.begin; });
  // `uses_[d]` lists the occurrences of declaration d in ascending order. Occurrences whose
  // declaration is out of range are dropped.
  uses_.resize(a.declarations.size());
  for (std::size_t i = 0; i < a.occurrences.size(); ++i) {
    int d = a.occurrences[i].declaration;
    if (d >= 0 && d < static_cast<int>(uses_.size())) uses_[static_cast<std::size_t>(d)].push_back(static_cast<int>(i));
  }
}

std::size_t Program::offset(Position p) const {
  // Lines and columns count from 1. A line below 1 gives 0 and a line past the last gives the
  // text's size. A column below 1 counts as 1, and the result never passes the end. For example,
  // with {0, 3}, 2:2 gives 3 + 1 = 4.
  if (p.line < 1) return 0;
  if (static_cast<std::size_t>(p.line) > line_starts_.size()) return text_.size();
  std::size_t at = line_starts_[static_cast<std::size_t>(p.line) - 1] + static_cast<std::size_t>(std::max(p.column, 1) - 1);
  return std::min(at, text_.size());
}

Position Program::position(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) - 1;
  return Position{static_cast<int>(it - line_starts_.begin()) + 1, static_cast<int>(offset - *it) + 1};
}

const std::vector<int> &Program::occurrences_of(int declaration) const {
  // An id out of range gets this shared empty list, so callers always receive a reference.
  static const std::vector<int> none;
  if (declaration < 0 || declaration >= static_cast<int>(uses_.size())) return none;
  return uses_[static_cast<std::size_t>(declaration)];
}

// Drops underscores, lowers ASCII capitals and keeps at most 8 of the remaining characters. For
// example, "Max_Speed_2" gives "maxspeed".
std::string normalize(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '_') continue;
    if (out.size() == 8) break;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

// True exactly when `normalize(spelling)` equals `normalized`, compared character by character
// without building the string.
bool normalizes_to(std::string_view spelling, const std::string &normalized) {
  std::size_t n = 0;
  for (char c : spelling) {
    if (c == '_') continue;
    if (n == 8) break;
    char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (n >= normalized.size() || normalized[n] != lower) return false;
    ++n;
  }
  return n == normalized.size();
}

bool is_keyword(std::string_view word) {
  std::string lower;
  // The keyword match ignores ASCII case and accepts a keyword's plural spelling too.
  for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const TokenSpelling &t : tokens())
    if (t.kind == TokenSpelling::Class::keyword && (lower == t.spelling || lower == t.plural)) return true;
  return false;
}

bool is_identifier(std::string_view name) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return !is_keyword(name);
}

bool is_predefined(const Declaration &declaration) { return declaration.span.begin.line == 0; }

bool before(Position a, Position b) { return a.line < b.line || (a.line == b.line && a.column < b.column); }

// Both ends of the span count as inside.
bool contains(Span span, Position p) { return !before(p, span.begin) && !before(span.end, p); }

const Declaration *declaration(const Analysis &analysis, int id) {
  if (id < 0 || id >= static_cast<int>(analysis.declarations.size())) return nullptr;
  return &analysis.declarations[static_cast<std::size_t>(id)];
}

int depth(const Analysis &analysis, int scope) {
  int d = 0;
  // Counts the scopes from `scope` out through its parents until an index is out of range, so -1
  // has depth 0. The loop stops once the count passes the number of scopes, so a cycle of parents
  // still ends.
  for (; scope >= 0 && scope < static_cast<int>(analysis.scopes.size()) && d <= static_cast<int>(analysis.scopes.size());
       scope = analysis.scopes[static_cast<std::size_t>(scope)].parent)
    ++d;
  return d;
}

int occurrence_at(const Program &program, Position p) {
  const auto &occurrences = program.analysis().occurrences;
  // The first occurrence that ends at or after the place.
  auto it = std::lower_bound(occurrences.begin(), occurrences.end(), p,
                             [](const Occurrence &o, Position q) { return before(o.span.end, q); });
  // When p comes before the begin of the first occurrence not ending before it, p lies between
  // occurrences and no occurrence is found.
  if (it == occurrences.end() || before(p, it->span.begin)) return -1;
  return static_cast<int>(it - occurrences.begin());
}

int declaration_at(const Program &program, Position p) {
  int o = occurrence_at(program, p);
  // This returns the stored declaration index, which may itself be negative.
  return o < 0 ? -1 : program.analysis().occurrences[static_cast<std::size_t>(o)].declaration;
}

int expression_at(const Program &program, Position p) {
  const Analysis &a = program.analysis();
  const auto &places = program.operator_places();
  std::size_t at = program.offset(p);
  // `it` becomes the first place beginning after `at`, so the places behind it all begin at or
  // before `at`.
  auto it = std::upper_bound(places.begin(), places.end(), at,
                             [](std::size_t q, const Program::OperatorPlace &o) { return q < o.begin; });
  int best = -1;
  // Back over the places that begin at or before `at` and may reach it.
  while (it != places.begin()) {
    --it;
    // No place is longer than `longest_operator()`, so once one begins that far behind, none
    // earlier can reach `at`. For example, with a longest operator of 2 and `at` at 10, a place
    // beginning at 7 ends the scan.
    if (it->begin + program.longest_operator() < at) break;
    // A place's end is exclusive.
    if (at >= it->end) continue;
    // The shortest expression wins. On equal lengths the strict `<` keeps the one met first, which
    // is the later place in sorted order.
    if (best < 0 || span_length(program, a.expressions[static_cast<std::size_t>(it->expression)].span) <
                        span_length(program, a.expressions[static_cast<std::size_t>(best)].span))
      best = it->expression;
  }
  return best;
}

int scope_at(const Analysis &analysis, Position p) {
  // Scope 0 is the default and is never tested. The deepest scope containing p wins, and on equal
  // depth the lower index is kept.
  int best = 0;
  for (std::size_t i = 1; i < analysis.scopes.size(); ++i)
    if (contains(analysis.scopes[i].extent, p) && depth(analysis, static_cast<int>(i)) > depth(analysis, best))
      best = static_cast<int>(i);
  return best;
}

bool visible_at(const Analysis &analysis, int id, Position p) {
  // `id` must be a valid index.
  const Declaration &d = analysis.declarations[static_cast<std::size_t>(id)];
  // Nothing is visible before its declaration, except predefined declarations.
  if (before(p, d.span.begin) && !is_predefined(d)) return false;
  if (d.scope <= 0) return true;
  return contains(analysis.scopes[static_cast<std::size_t>(d.scope)].extent, p);
}

std::vector<int> visible_declarations(const Analysis &analysis, Position p) {
  std::map<std::string, int> innermost;
  for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
    int id = static_cast<int>(i);
    if (!visible_at(analysis, id, p)) continue;
    // One declaration is kept per normalized name, the deepest one. Because of `>=`, a later
    // declaration at equal depth replaces an earlier one.
    auto [it, fresh] = innermost.emplace(analysis.declarations[i].normalized, id);
    if (!fresh && depth(analysis, analysis.declarations[i].scope) >=
                      depth(analysis, analysis.declarations[static_cast<std::size_t>(it->second)].scope))
      it->second = id;
  }
  std::vector<int> ids;
  for (auto &[name, id] : innermost) ids.push_back(id);
  // The map is ordered by name, so the ids are sorted to return them in declaration order.
  std::sort(ids.begin(), ids.end());
  return ids;
}

int resolve(const Analysis &analysis, const std::string &normalized, Position p) {
  int found = -1;
  for (std::size_t i = 0; i < analysis.declarations.size(); ++i) {
    int id = static_cast<int>(i);
    // This applies the same rule as `visible_declarations` for one name: the deepest visible
    // declaration, the later one on equal depth, or -1 when none is visible.
    if (analysis.declarations[i].normalized != normalized || !visible_at(analysis, id, p)) continue;
    if (found < 0 || depth(analysis, analysis.declarations[i].scope) >=
                         depth(analysis, analysis.declarations[static_cast<std::size_t>(found)].scope))
      found = id;
  }
  return found;
}

}  // namespace unitc::ide
