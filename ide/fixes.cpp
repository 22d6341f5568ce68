// Fixes for diagnostics, chosen by the diagnostic's code. A fix is only
// offered once the program with its edits has been compiled and the
// diagnostic is gone without another taking its place.
#include <algorithm>
#include <map>
#include <optional>

#include "unitc/ide.h"
#include "names.h"

namespace unitc::ide {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The expression whose span is exactly `s`, the outermost when several
// (a cast of a parenthesised expression); null when `s` is a name, an
// element or a literal.
const ExpressionUnit *expression_over(const Analysis &analysis, Span s) {
  const ExpressionUnit *found = nullptr;
  for (const ExpressionUnit &e : analysis.expressions)
    if (e.span == s) found = &e;
  return found;
}

// Edits that cast the operand spanning [begin, end) to `unit`: with
// parentheses unless the operand is a name, an element, a literal or a
// parenthesised expression.
std::vector<Edit> cast_edits(const Program &program, Span operand, const std::string &unit) {
  const ExpressionUnit *e = expression_over(program.analysis(), operand);
  bool parenthesised = e != nullptr && e->op == e->span && program.text()[program.offset(e->span.begin)] == '(';
  std::string cast = "{" + unit + "} ";
  if (e == nullptr || parenthesised) return {{{operand.begin, operand.begin}, cast}};
  return {{{operand.begin, operand.begin}, cast + "("}, {{operand.end, operand.end}, ")"}};
}

// The right operand of the binary expression `e`: from the first
// non-blank byte after its operator to its end.
Span right_operand(const Program &program, const ExpressionUnit &e) {
  const std::string &s = program.text();
  std::size_t at = program.offset(e.op.end), end = program.offset(e.span.end);
  while (at < end && is_blank(s[at])) ++at;
  return Span{program.position(at), e.span.end};
}

void add_cast(const Program &program, int index, std::vector<Fix> &found) {
  const Analysis &analysis = program.analysis();
  const Diagnostic &d = program.result().diagnostics[static_cast<std::size_t>(index)];
  // A mismatch at an assignment's `:=`: the right-hand side takes the
  // target's unit.
  for (const Assignment &a : analysis.assignments) {
    if (before(d.span.begin, a.target.end) || !before(d.span.begin, a.value.begin)) continue;
    std::string unit = unit_spelling_at(analysis, a.target_unit_id, a.value.begin);
    if (a.target_unit_id < 0 || a.value_unit_id < 0 || unit.empty()) return;
    found.push_back({"Cast the right-hand side to " + unit, index, cast_edits(program, a.value, unit)});
    return;
  }
  // A mismatch at an operator: the right operand takes the left one's unit.
  for (const ExpressionUnit &e : analysis.expressions) {
    if (!(e.op == d.span) || e.left_unit_id < 0 || e.right_unit_id < 0) continue;
    Span operand = right_operand(program, e);
    std::string unit = unit_spelling_at(analysis, e.left_unit_id, operand.begin);
    if (unit.empty()) return;
    found.push_back({"Cast the right operand to " + unit, index, cast_edits(program, operand, unit)});
    return;
  }
}

// Declares the undefined name the diagnostic is about, with unit number,
// in the innermost var part that sees it.
void add_declaration(const Program &program, int index, std::vector<Fix> &found) {
  const Analysis &analysis = program.analysis();
  const Diagnostic &d = program.result().diagnostics[static_cast<std::size_t>(index)];
  const Occurrence *name = nullptr;
  for (const Occurrence &o : analysis.occurrences)
    if (o.declaration < 0 && contains(d.span, o.span.begin)) {
      name = &o;
      break;
    }
  if (name == nullptr || analysis.scopes.empty() || !is_identifier(name->spelling)) return;
  const Scope &scope = analysis.scopes[static_cast<std::size_t>(scope_at(analysis, name->span.begin))];
  std::size_t at = program.offset(scope.var_insert);
  // A new var part goes on a line of its own, before or after the place.
  bool line_start = at == 0 || program.text()[at - 1] == '\n';
  std::string text = scope.has_var_part ? ";\n    " + name->spelling + " : number"
                     : line_start       ? "var " + name->spelling + " : number;\n"
                                        : "\nvar " + name->spelling + " : number;";
  found.push_back({"Declare " + name->spelling + " : number", index, {{{scope.var_insert, scope.var_insert}, text}}});
}

// Where byte `offset` of the text moves to once `edits` are applied.
std::size_t moved(const Program &program, const std::vector<Edit> &edits, std::size_t offset) {
  std::size_t at = offset;
  for (const Edit &e : edits) {
    std::size_t begin = program.offset(e.span.begin), end = program.offset(e.span.end);
    if (end <= offset) at = at + e.text.size() - (end - begin);
  }
  return at;
}

// The place in the edited text of the target's place: its line moved by
// the line feeds inserted before it, its column counted back to the line's
// start.
Position moved_place(const Program &program, const Fix &fix, const std::string &text, const Diagnostic &target) {
  const std::size_t offset = program.offset(target.span.begin);
  std::size_t at = std::min(moved(program, fix.edits, offset), text.size());
  std::size_t newline = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
  std::size_t line_start = newline == std::string::npos ? 0 : newline + 1;
  int line = program.position(offset).line;
  for (const Edit &e : fix.edits)
    if (program.offset(e.span.end) <= offset) line += static_cast<int>(std::count(e.text.begin(), e.text.end(), '\n'));
  return Position{line, 1 + static_cast<int>(at - line_start)};
}

// The fix's edits as insertions, in the order of the text; none when one
// of them replaces text.
std::vector<Insertion> insertions_of(const Program &program, const Fix &fix) {
  std::vector<Insertion> found;
  for (const Edit &e : fix.edits) {
    if (!(e.span.begin == e.span.end)) return {};
    found.push_back({program.offset(e.span.begin), e.span.begin, e.text});
  }
  std::stable_sort(found.begin(), found.end(), [](const Insertion &a, const Insertion &b) { return a.offset < b.offset; });
  return found;
}

// Fewer diagnostics in all than `before`, and no more of any code than
// `was` (counts by code).
bool fewer_and_none_new(std::size_t before, const std::vector<long> &was, std::size_t after,
                        const std::vector<long> &now) {
  if (after >= before) return false;
  for (std::size_t k = 0; k < now.size() && k < was.size(); ++k)
    if (now[k] > was[k]) return false;
  return true;
}

// The check from the diagnostics the edits change: those the original
// reported between where the edited compilation started and where it
// stopped, and what the edited text reports in their stead. Before and after
// that stretch, both report the same.
bool fixes_between(const Program &program, const Fix &fix, const EditedDiagnostics &e) {
  const auto &original = program.result().diagnostics;
  const std::size_t index = static_cast<std::size_t>(fix.diagnostic);
  const Diagnostic &target = original[index];
  // A diagnostic outside the stretch is reported by the edited text too.
  if (index < e.first || index >= e.last ||
      !fewer_and_none_new(e.last - e.first, e.original_counts, e.reported, e.counts))
    return false;
  for (const Diagnostic &d : e.at_place)
    if (d.code == target.code) return false;
  // Another of its kind at its place, outside the stretch, stays there.
  for (std::size_t k = 0; k < original.size(); ++k)
    if ((k < e.first || k >= e.last) && original[k].code == target.code && original[k].span.begin == target.span.begin)
      return false;
  return true;
}

// The check by compiling the whole edited text; `place` is the target's
// place in it.
bool fixes_whole(const Program &program, const Fix &fix, const std::string &text, Position place) {
  const Result &before_fix = program.result();
  const Diagnostic &target = before_fix.diagnostics[static_cast<std::size_t>(fix.diagnostic)];
  // Only the diagnostics are needed: no analysis, no listing; the same
  // units mode as the program's.
  CompileOptions options;
  options.units = before_fix.units;
  // Counted by code, also beyond the diagnostics kept, when the program's
  // were (see Result::diagnostic_counts).
  const std::vector<long> &was = before_fix.diagnostic_counts;
  options.checkpoints = !was.empty();
  Result r = compile(Source::bytes(text), ListingSink::none(), options);
  if (!was.empty() && r.diagnostic_counts.size() == was.size()) {
    if (!fewer_and_none_new(before_fix.diagnostics.size() + before_fix.diagnostics_omitted, was,
                            r.diagnostics.size() + r.diagnostics_omitted, r.diagnostic_counts))
      return false;
  } else {
    if (r.diagnostics_omitted > before_fix.diagnostics_omitted || r.diagnostics.size() >= before_fix.diagnostics.size())
      return false;
    std::map<std::string, long> count;
    for (const Diagnostic &d : before_fix.diagnostics) ++count[d.code];
    for (const Diagnostic &d : r.diagnostics)
      if (--count[d.code] < 0) return false;
  }
  for (const Diagnostic &d : r.diagnostics)
    if (d.code == target.code && d.span.begin == place) return false;
  return true;
}

enum class Check { passed, failed, unfinished };

// Whether the program with the fix applied no longer has its diagnostic,
// and has no diagnostic that it did not have before; unfinished when that
// would take compiling more than `limit` bytes. `compiled` counts the bytes
// of source compiled for it.
Check fixes_it(const Program &program, const Fix &fix, std::size_t limit, std::size_t &compiled) {
  std::string text = apply(program, fix.edits);
  std::vector<Insertion> insertions = insertions_of(program, fix);
  const Diagnostic &target = program.result().diagnostics[static_cast<std::size_t>(fix.diagnostic)];
  const Position place = moved_place(program, fix, text, target);
  if (!insertions.empty())
    if (auto e = compile_edited(program.result(), program.text(), text, insertions, place, limit)) {
      compiled += e->compiled;
      if (!e->finished) return Check::unfinished;
      return fixes_between(program, fix, *e) ? Check::passed : Check::failed;
    }
  if (text.size() > limit) return Check::unfinished;
  compiled += text.size();
  return fixes_whole(program, fix, text, place) ? Check::passed : Check::failed;
}

// How much text one call of fixes() compiles to check fixes, besides the
// check it waits for: 32 KB take under a millisecond, a cast's check a few
// kilobytes.
constexpr std::size_t CHECK_BUDGET = std::size_t{32} << 10;
// The diagnostics whose checks were left are remembered up to this many,
// the latest asked about first.
constexpr std::size_t MOST_LEFT = 32;

}  // namespace

std::string apply(const Program &program, const std::vector<Edit> &edits) {
  std::vector<const Edit *> order;
  for (const Edit &e : edits) order.push_back(&e);
  // From the end back, so that each edit's offsets still hold.
  std::stable_sort(order.begin(), order.end(), [&](const Edit *a, const Edit *b) {
    return program.offset(a->span.begin) > program.offset(b->span.begin);
  });
  std::string text = program.text();
  for (const Edit *e : order) {
    std::size_t begin = program.offset(e->span.begin), end = std::max(begin, program.offset(e->span.end));
    text.replace(begin, end - begin, e->text);
  }
  return text;
}

struct Program::CheckedFixes {
  std::map<std::size_t, std::vector<Fix>> by_diagnostic;  // the fixes that passed, by diagnostic
  std::vector<std::size_t> left;  // diagnostics whose checks were left, the latest last
};

Program::CheckedFixes &Program::checked_fixes() const {
  if (!checked_fixes_) checked_fixes_ = std::make_shared<CheckedFixes>();
  return *checked_fixes_;
}

namespace {

bool has_fixes(const Diagnostic &d) {
  return d.code == "unmatched-units" || d.code == "undefined-target" || d.code == "not-a-value";
}

// Whether the fixes of `d` declare a name: their checks run to the end of
// the program, since every later use of the name compiles differently.
bool declares(const Diagnostic &d) { return d.code != "unmatched-units"; }

// The fixes of diagnostic `i` that pass their checks, each check given at
// most `limit` bytes to compile; nothing when one could not finish.
std::optional<std::vector<Fix>> checked_fixes_of(const Program &program, std::size_t i, std::size_t limit,
                                                 std::size_t &compiled) {
  const Diagnostic &d = program.result().diagnostics[i];
  // A declaration's check compiles at least from its edit to the end, and
  // the edit comes before the name.
  if (declares(d) && program.text().size() - program.offset(d.span.begin) > limit) return std::nullopt;
  std::vector<Fix> candidates;
  int index = static_cast<int>(i);
  if (declares(d)) add_declaration(program, index, candidates);
  else add_cast(program, index, candidates);
  std::vector<Fix> passed;
  for (Fix &f : candidates) {
    if (declares(d) && program.text().size() - program.offset(f.edits.front().span.begin) > limit)
      return std::nullopt;
    switch (fixes_it(program, f, limit, compiled)) {
      case Check::passed: passed.push_back(std::move(f)); break;
      case Check::failed: break;
      case Check::unfinished: return std::nullopt;
    }
  }
  return passed;
}

void leave(Program::CheckedFixes &checked, std::size_t i) {
  auto &left = checked.left;
  left.erase(std::remove(left.begin(), left.end(), i), left.end());
  if (left.size() == MOST_LEFT) left.erase(left.begin());
  left.push_back(i);
}

}  // namespace

std::vector<Fix> fixes(const Program &program, Position begin, Position end, FixChecking checking) {
  Program::CheckedFixes &checked = program.checked_fixes();
  const auto &diagnostics = program.result().diagnostics;
  std::vector<std::size_t> asked;
  for (std::size_t i = 0; i < diagnostics.size(); ++i) {
    const Diagnostic &d = diagnostics[i];
    if (!before(end, d.span.begin) && !before(d.span.end, begin) && has_fixes(d)) asked.push_back(i);
  }
  // The long checks first, so that a call that waits for one spends it on
  // a declaration, and the short ones still fit the budget after it.
  std::vector<std::size_t> unchecked;
  for (std::size_t i : asked)
    if (checked.by_diagnostic.count(i) == 0) unchecked.push_back(i);
  std::stable_partition(unchecked.begin(), unchecked.end(), [&](std::size_t i) { return declares(diagnostics[i]); });
  std::size_t compiled = 0;
  bool wait_for_one = checking == FixChecking::at_least_one;
  for (std::size_t i : unchecked) {
    std::optional<std::vector<Fix>> passed;
    if (wait_for_one) {
      // The check the call waits for runs to its end, outside the budget;
      // a diagnostic without a fix to check does not count as it.
      std::size_t outside = 0;
      passed = checked_fixes_of(program, i, SIZE_MAX, outside);
      wait_for_one = outside == 0;
    } else if (compiled < CHECK_BUDGET) {
      passed = checked_fixes_of(program, i, CHECK_BUDGET - compiled, compiled);
    }
    if (passed) checked.by_diagnostic.emplace(i, std::move(*passed));
    else leave(checked, i);
  }
  std::vector<Fix> offered;
  for (std::size_t i : asked) {
    auto found = checked.by_diagnostic.find(i);
    if (found != checked.by_diagnostic.end()) offered.insert(offered.end(), found->second.begin(), found->second.end());
  }
  return offered;
}

bool check_left_fixes(const Program &program) {
  Program::CheckedFixes &checked = program.checked_fixes();
  while (!checked.left.empty()) {
    std::size_t i = checked.left.back();
    checked.left.pop_back();
    if (checked.by_diagnostic.count(i) != 0) continue;
    // Without a limit, every check finishes.
    std::size_t compiled = 0;
    if (auto passed = checked_fixes_of(program, i, SIZE_MAX, compiled)) checked.by_diagnostic.emplace(i, std::move(*passed));
    return true;
  }
  return false;
}

}  // namespace unitc::ide
