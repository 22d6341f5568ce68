// The compilation's events: replaying them rebuilds the code table, the
// symbol table at each of its listings and the diagnostics, and the
// parser's stack moves they describe fit together; watching leaves the
// listing as it is. Run over every golden program and over generated ones,
// syntax errors included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "symbols/symtab.h"
#include "golden_programs.h"
#include "unitc/event_record.h"
#include "unitc/unitc.h"

namespace {

using unitc::CompileEvent;
using unitc::EventKind;

struct Entry {
  unitc::EntryState state;
  std::string name, normalized;
};

// Replays the events as they come, checking each against what came before.
struct Replay final : unitc::CompileObserver {
  std::vector<unitc::Triple> code{unitc::Triple{}};  // code[0] unused
  std::vector<Entry> entries{Entry{}};
  int size = 0;
  std::vector<std::string> listings;  // the symbol table each time it is listed
  std::vector<unitc::Diagnostic> diagnostics;
  std::vector<int> stack{0};
  std::vector<std::string> faults;
  size_t listed = 0;
  bool ended = false;
  int status = -1;
  bool unit_due = false;

  void fault(const CompileEvent &e, const std::string &what) {
    faults.push_back(unitc::describe_event(e) + ": " + what);
  }

  void event(const CompileEvent &e) override {
    if (ended) fault(e, "after the end");
    if (e.listed < listed) fault(e, "the listing shrank");
    listed = e.listed;
    // Each expression reduced tells its unit once its action is done,
    // before the parser's next move.
    if (unit_due && unitc::is_parser_event(e.kind)) fault(e, "the expression before it told no unit");
    if (e.kind == EventKind::unit && !unit_due) fault(e, "a unit told with no expression reduced");
    if (unitc::is_parser_event(e.kind) || e.kind == EventKind::unit) unit_due = false;
    if (e.kind == EventKind::reduce && unitc::grammar_symbol_name(e.symbol) == "expression") unit_due = true;
    switch (e.kind) {
      case EventKind::token: break;
      case EventKind::shift:
        if (e.state != stack.back()) fault(e, "shift from a state not on top");
        if (unitc::state_symbol(e.to) != e.symbol) fault(e, "state entered by another symbol");
        stack.push_back(e.to);
        break;
      case EventKind::reduce:
        if (e.length != unitc::rule_length(e.rule) || e.symbol != unitc::rule_left(e.rule) ||
            static_cast<size_t>(e.length) >= stack.size()) {
          fault(e, "rule does not fit");
          break;
        }
        stack.resize(stack.size() - static_cast<size_t>(e.length));
        if (e.state != stack.back()) fault(e, "uncovers another state");
        if (unitc::state_symbol(e.to) != e.symbol) fault(e, "goes to a state of another symbol");
        stack.push_back(e.to);
        break;
      case EventKind::pop:
        if (stack.size() < 2 || e.state != stack.back()) fault(e, "pops a state not on top");
        else stack.pop_back();
        break;
      case EventKind::resume:
        if (e.state != stack.back()) fault(e, "resumes from a state not on top");
        if (unitc::grammar_symbol_name(unitc::state_symbol(e.to)) != "error") fault(e, "not after error");
        stack.push_back(e.to);
        break;
      case EventKind::emit:
        if (e.triple != static_cast<int>(code.size())) fault(e, "out of order");
        code.push_back(*e.code);
        break;
      case EventKind::patch:
        if (e.triple >= 1 && e.triple < static_cast<int>(code.size())) {
          unitc::Triple &t = code[static_cast<size_t>(e.triple)];
          (e.operand == 1 ? t.first : t.second).value = e.value;
        }
        break;
      case EventKind::enter:
      case EventKind::complete: {
        int k = e.entry->index;
        if (e.kind == EventKind::enter ? k != size + 1 : (k < 1 || k > size)) fault(e, "wrong entry");
        if (static_cast<int>(entries.size()) <= k) entries.resize(static_cast<size_t>(k) + 1);
        Entry &to = entries[static_cast<size_t>(k)];
        to.state = *e.entry;
        to.name = e.entry->name;
        to.normalized = e.entry->normalized;
        if (e.kind == EventKind::enter) size = k;
        break;
      }
      case EventKind::scope_close:
        if (e.value > size) fault(e, "grows the table");
        size = e.value;
        break;
      case EventKind::symbols_listed: listings.push_back(dump()); break;
      case EventKind::diagnostic:
        if (e.value != static_cast<int>(diagnostics.size())) fault(e, "out of order");
        diagnostics.push_back(*e.diagnostic);
        break;
      case EventKind::end:
        ended = true;
        status = e.value;
        break;
      default: break;
    }
  }

  // The symbol table as the listing prints it, from the replayed entries.
  std::string dump() const {
    auto t = std::make_unique<SymbolTable>();
    t->symsize = size;
    for (int k = 1; k <= size; ++k) {
      const unitc::EntryState &s = entries[static_cast<size_t>(k)].state;
      symtab_type &to = t->symtab[k];
      std::copy_n(entries[static_cast<size_t>(k)].normalized.data(),
                  std::min<size_t>(NAME_LENGTH, entries[static_cast<size_t>(k)].normalized.size()), to.name);
      to.nesting = s.nesting;
      to.type = static_cast<int>(s.kind);
      to.unit = s.unit;
      to.sym.var = var_type{s.data[0], s.data[1], s.data[2]};
    }
    std::string text;
    Listing out;
    out.to_string(&text);
    dump_sym(*t, out);
    out.flush();
    return text;
  }
};

// Compiles `source` watched and not, and checks the replay against the
// results and the listing. Returns a description of the first fault.
std::string check_replay(const std::string &source) {
  unitc::Result plain = unitc::compile(unitc::Source::bytes(source));
  Replay replay;
  unitc::CompileOptions options;
  options.observer = &replay;
  unitc::Result watched = unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::to_string(), options);
  if (watched.listing != plain.listing || watched.status != plain.status) return "the listing changed";
  if (!replay.faults.empty()) return replay.faults.front();
  if (!replay.ended) return "no end";
  if (replay.listed != watched.listing.size() && watched.status == plain.status && watched.failure.empty())
    return "the last event does not see the whole listing";
  if (replay.code.size() != watched.code.size() + 1) return "another number of triples";
  for (size_t t = 1; t < replay.code.size(); ++t) {
    const unitc::Triple &a = replay.code[t], &b = watched.code[t - 1];
    if (a.opcode != b.opcode || a.first.prefix != b.first.prefix || a.first.value != b.first.value ||
        a.second.prefix != b.second.prefix || a.second.value != b.second.value || !(a.span == b.span))
      return "triple " + std::to_string(t) + " differs";
  }
  if (replay.diagnostics.size() != watched.diagnostics.size()) return "another number of diagnostics";
  for (size_t k = 0; k < replay.diagnostics.size(); ++k) {
    const unitc::Diagnostic &a = replay.diagnostics[k], &b = watched.diagnostics[k];
    if (a.kind != b.kind || a.message != b.message || a.detail != b.detail || !(a.span == b.span))
      return "diagnostic " + std::to_string(k) + " differs";
  }
  // Every listing of the symbol table, in order, as the listing shows it.
  size_t at = 0;
  for (const std::string &table : replay.listings) {
    size_t found = watched.listing.find(table, at);
    if (found == std::string::npos) return "a symbol table listing differs:\n" + table;
    at = found + table.size();
  }
  size_t tables = 0;
  for (size_t p = 0; (p = watched.listing.find("SYMBOL TABLE", p)) != std::string::npos; ++p) ++tables;
  if (tables != replay.listings.size()) return "another number of symbol table listings";
  return {};
}

TEST(CompileEvents, ReplayGivesEveryGoldenProgramsTablesAndDiagnostics) {
  const auto programs = golden_programs();
  for (const auto &[path, text] : programs) EXPECT_EQ(check_replay(text), "") << path;
  EXPECT_FALSE(programs.empty());
}

// Programs from a small generator: declarations of every kind, procedures,
// every statement; some with a token dropped, doubled or replaced, so that
// recoveries of every sort are replayed too.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::vector<std::string> program() {
    tokens_.clear();
    put({"program", "g", ";"});
    if (chance(3)) put({"unit", "m", "alias", "(", "metre", ")", ",", "s", ";"});
    if (chance(2)) put({"const", "k", "=", number(), unit(), ";", "j", "=", "k", ";"});
    put({"var", "x", ",", "y", ":", unit(), ";", "a", ":", "array", "[", "1", "..", number(), "]", "of", unit(), ";"});
    for (int p = pick(3); p > 0; --p) {
      std::string name = "p" + std::to_string(p);
      put({"procedure", name, "(", "f", ",", "h", ")", ";", "var", "l", ":", unit(), ";"});
      compound(2);
      put({";"});
    }
    compound(3);
    put({"."});
    mutate();
    return tokens_;
  }

 private:
  std::mt19937 rng_;
  std::vector<std::string> tokens_;

  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool chance(int n) { return pick(n) == 0; }
  void put(std::initializer_list<std::string> t) { tokens_.insert(tokens_.end(), t); }
  std::string number() { return std::to_string(pick(20)); }
  std::string unit() {
    static const char *const units[] = {"number", "m", "s", "metre", "x"};
    return units[pick(5)];
  }
  std::string name() {
    static const char *const names[] = {"x", "y", "k", "l", "f", "q"};
    return names[pick(6)];
  }

  void expression(int depth) {
    switch (depth > 0 ? pick(6) : pick(3)) {
      case 0: put({number()}); break;
      case 1: put({name()}); break;
      case 2: put({"a", "[", name(), "]"}); break;
      case 3: put({"{", unit(), "}", "("}); expression(depth - 1); put({")"}); break;
      default: {
        static const char *const ops[] = {"+", "-", "*", "/", "%"};
        expression(depth - 1);
        put({ops[pick(5)]});
        expression(depth - 1);
      }
    }
  }
  void condition() {
    static const char *const ops[] = {"=", "<>", "<", "<=", ">", ">="};
    expression(1);
    put({ops[pick(6)]});
    expression(1);
  }
  void statement(int depth) {
    switch (depth > 0 ? pick(7) : pick(3)) {
      case 0: put({name(), ":="}); expression(2); break;
      case 1: put({"p1", "(", "x", ",", "y", ")"}); break;
      case 2: put({"a", "[", number(), "]", ":="}); expression(1); break;
      case 3: put({"if"}); condition(); put({"then"}); statement(depth - 1);
        if (chance(2)) { put({"else"}); statement(depth - 1); }
        break;
      case 4: put({"while"}); condition(); put({"do"}); statement(depth - 1); break;
      case 5: put({"for", "x", ":=", number(), chance(2) ? "to" : "downto"}); expression(1);
        put({"do"}); statement(depth - 1);
        break;
      default: compound(depth - 1);
    }
  }
  void compound(int depth) {
    put({"begin"});
    for (int n = 1 + pick(4); n > 0; --n) {
      statement(depth);
      if (n > 1) put({";"});
    }
    put({"end"});
  }
  // A third of the programs lose, double or change a token or two.
  void mutate() {
    static const char *const others[] = {";", "begin", "end", ":=", "(", ")", ",", "=", "+", "do", "x", "7", "@"};
    if (!chance(3)) return;
    for (int n = 1 + pick(2); n > 0; --n) {
      size_t at = static_cast<size_t>(pick(static_cast<int>(tokens_.size())));
      switch (pick(3)) {
        case 0: tokens_.erase(tokens_.begin() + static_cast<long>(at)); break;
        case 1: tokens_.insert(tokens_.begin() + static_cast<long>(at), tokens_[at]); break;
        default: tokens_[at] = others[pick(13)]; break;
      }
    }
  }
};

TEST(CompileEvents, ReplayGivesGeneratedProgramsTablesAndDiagnostics) {
  Generator g(27);
  int with_syntax_errors = 0;
  for (int n = 0; n < 1200; ++n) {
    std::string source;
    int column = 0;
    for (const std::string &t : g.program()) {
      source += t;
      column += static_cast<int>(t.size()) + 1;
      source += column > 60 ? "\n" : " ";
      if (column > 60) column = 0;
    }
    std::string fault = check_replay(source);
    ASSERT_EQ(fault, "") << source;
    unitc::Result r = unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::none());
    for (const unitc::Diagnostic &d : r.diagnostics)
      if (d.kind == unitc::DiagnosticKind::syntax_error) {
        ++with_syntax_errors;
        break;
      }
  }
  // The generator is meant to reach the recovery: a change that stopped it
  // would leave the recoveries untested.
  EXPECT_GT(with_syntax_errors, 100);
}

}  // namespace

// Nested parentheses deep enough that the parser's stacks move while
// expressions wait to tell their units: every unit is still told, and it
// is the unit the expression has.
TEST(CompileEvents, UnitsToldWhileTheParserStacksGrow) {
  for (int depth : {150, 199, 200, 201, 450, 1000}) {
    std::string source = "program p;\nunits m;\nvar d : m;\nbegin\n  d := ";
    for (int k = 0; k < depth; ++k) source += "(d + ";
    source += "d";
    for (int k = 0; k < depth; ++k) source += ")";
    source += "\nend.\n";
    EXPECT_EQ(check_replay(source), "") << "depth " << depth;
    struct Units final : unitc::CompileObserver {
      std::vector<std::string> told;
      void event(const CompileEvent &e) override {
        if (e.kind == EventKind::unit) told.emplace_back(e.text);
      }
    } units;
    unitc::CompileOptions options;
    options.observer = &units;
    unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::none(), options);
    // The innermost d, then for each level: d, the sum, the parenthesis.
    ASSERT_EQ(units.told.size(), static_cast<size_t>(3 * depth + 1)) << "depth " << depth;
    for (const std::string &u : units.told) ASSERT_EQ(u, "m") << "depth " << depth;
  }
}

// The record of the events (CompileOptions::record), which the playground
// reads: each event its kind, its kind's fields and the listing's bytes, in
// numbers that the page walks by the length of each kind. Walked so, it
// holds every event that an observer set beside it is told, in order, with
// its place in the listing and its texts; also once it has outgrown the
// room it started with (a record made for an empty source).
TEST(CompileEvents, ThePagesRecordHoldsEveryEventInOrder) {
  std::string source = "program p;\nunits m;\nvar x, y : m;\nprocedure q(k);\nvar t : number;\nbegin t := k end;\n"
                       "begin\n";
  for (int k = 0; k < 20000; ++k) source += "  x := y + x; if x < y then y := x; q(x);\n";
  source += "  x := ;\n  y := z\nend.\n";
  struct Told final : unitc::CompileObserver {
    std::vector<CompileEvent> told;
    std::vector<std::string> names;  // an entry's name and normalised name, as the record keeps them
    void event(const CompileEvent &e) override {
      told.push_back(e);
      if (e.kind == EventKind::enter)
        names.push_back(std::string(e.entry->name) + '\n' + std::string(e.entry->normalized));
    }
  } observer;
  unitc::EventRecord record(0);
  unitc::CompileOptions options;
  options.observer = &observer;
  options.record = &record;
  unitc::compile(unitc::Source::bytes(source), unitc::ListingSink::to_string(), options);

  // The fields after the kind, by kind, the listing's bytes included (a
  // span is four).
  auto fields = [](EventKind kind) {
    switch (kind) {
      case EventKind::token: return 6;
      case EventKind::shift: return 3;
      case EventKind::reduce: return 8;
      case EventKind::emit: return 11;
      case EventKind::patch: return 4;
      case EventKind::enter:
      case EventKind::complete: return 13;
      case EventKind::scope_open:
      case EventKind::scope_close:
      case EventKind::end: return 2;
      case EventKind::symbols_listed: return 1;
      case EventKind::diagnostic: return 8;
      case EventKind::syntax_error: return 8;
      case EventKind::pop: return 7;
      case EventKind::discard:
      case EventKind::put_back: return 6;
      case EventKind::resume: return 7;
      case EventKind::unit: return 7;
    }
    return -1;
  };
  const unitc::EventRecord &r = record;
  ASSERT_EQ(r.events, observer.told.size());
  ASSERT_GT(r.used, size_t{1} << 20) << "the record never grew";
  std::set<EventKind> seen;
  size_t at = 0, entered = 0, n = 0;
  for (const CompileEvent &e : observer.told) {
    ASSERT_LT(at, r.used);
    ASSERT_EQ(r.fields[at], static_cast<std::int32_t>(e.kind)) << "event " << n;
    seen.insert(e.kind);
    at += 1 + static_cast<size_t>(fields(e.kind));
    ++n;
    EXPECT_EQ(r.fields[at - 1], static_cast<std::int32_t>(e.listed)) << "event " << n;
    if (e.kind == EventKind::reduce) {
      EXPECT_EQ(r.fields[at - 8], e.rule) << "event " << n;
    }
    if (e.kind == EventKind::enter) {
      std::int32_t name = r.fields[at - 6];
      ASSERT_LT(static_cast<size_t>(name), r.texts.size());
      EXPECT_EQ(r.texts[static_cast<size_t>(name)], observer.names[entered++]);
    }
  }
  EXPECT_EQ(at, r.used);
  // The program reaches the kinds that make texts and the recovery's.
  for (EventKind k : {EventKind::enter, EventKind::complete, EventKind::diagnostic, EventKind::unit,
                      EventKind::syntax_error, EventKind::resume, EventKind::emit, EventKind::patch}) {
    EXPECT_TRUE(seen.count(k)) << static_cast<int>(k);
  }
}
