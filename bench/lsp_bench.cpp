// The language server's time per request, measured inside the process
// (the JSON in and out included, the pipe not): a change of the whole
// document with its diagnostics, a hover and a rename, each repeated and
// reported as median and 90th percentile; then the resident memory over
// 10 000 changes of one document; then the compilation of a document of
// 1 MB, and every kind of request on it, in UTF-8 and in UTF-16: one on a
// single line, one in many short lines.
//
// Usage: unitc_lsp_bench [PROGRAM.u]... | --megabyte (the documents of 1 MB alone)
// With no program, examples/lift.u (the largest example) is read from the
// source tree, and a generated program of 299 triples (the most the code
// table holds) is measured too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/server.h"
#include "unitc/unitc.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int REPEATS = 2000;
constexpr int MEMORY_CHANGES = 10000;

// A program whose code table holds exactly 299 triples: assignments with
// units, sums and products, then single-triple statements to fill up.
std::string program_of_299_triples() {
  std::string head = "program full;\nunits m, s;\nvar d, e : m;\n    t : s;\n    n : number;\nbegin\n";
  std::string body;
  auto triples = [&](const std::string &b) {
    unitc::Result r = unitc::compile(unitc::Source::bytes(head + b + "  n := 0\nend.\n"), unitc::ListingSink::none());
    return static_cast<int>(r.code.size());
  };
  for (int i = 0; triples(body) < 290; ++i)
    body += "  d := e + {m} (t * " + std::to_string(i % 7 + 2) + ");\n";
  while (triples(body) < 299) body += "  n := n;\n";
  std::string text = head + body + "  n := 0\nend.\n";
  if (triples(body) != 299) std::fprintf(stderr, "note: the generated program has %d triples\n", triples(body));
  return text;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

json message(const std::string &method, json params, int id = 0) {
  json m = {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
  if (id > 0) m["id"] = id;
  return m;
}

// A variable's use in the middle of the program, as a protocol position.
json middle_variable(const std::string &text) {
  unitc::CompileOptions options;
  options.analysis = true;
  unitc::Result r = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::none(), options);
  const auto &a = r.analysis;
  std::vector<const unitc::Occurrence *> uses;
  for (const auto &o : a.occurrences)
    if (!o.is_declaration && o.declaration >= 0 &&
        a.declarations[static_cast<std::size_t>(o.declaration)].kind == unitc::SymbolKind::variable)
      uses.push_back(&o);
  if (uses.empty()) return {{"line", 0}, {"character", 0}};
  const auto *o = uses[uses.size() / 2];
  return {{"line", o->span.begin.line - 1}, {"character", o->span.begin.column - 1}};
}

struct Figures {
  double median_us, p90_us;
};

template <class F>
Figures time_each(F &&once) {
  std::vector<double> us;
  for (int i = 0; i < REPEATS; ++i) {
    auto start = Clock::now();
    once(i);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[us.size() * 9 / 10]};
}

void bench(const std::string &name, const std::string &text) {
  std::size_t written = 0;
  unitc::lsp::Server server([&](std::string_view bytes) { written += bytes.size(); return true; }, "bench");
  const json doc = {{"uri", "file:///bench.u"}};
  server.handle(message("initialize", {{"capabilities", json::object()}}, 1).dump());
  server.handle(message("textDocument/didOpen", {{"textDocument", {{"uri", "file:///bench.u"}, {"version", 1}, {"text", text}}}}).dump());
  // Every change alternates between two texts, so each one is new.
  std::string changes[2];
  for (int k = 0; k < 2; ++k)
    changes[k] = message("textDocument/didChange", {{"textDocument", {{"uri", "file:///bench.u"}, {"version", 2 + k}}},
                                                    {"contentChanges", {{{"text", k ? text + " " : text}}}}}).dump();
  json at = middle_variable(text);
  std::string hover = message("textDocument/hover", {{"textDocument", doc}, {"position", at}}, 2).dump();
  std::string rename = message("textDocument/rename", {{"textDocument", doc}, {"position", at}, {"newName", "renamed"}}, 3).dump();

  Figures change = time_each([&](int i) { server.handle(changes[i % 2]); });
  Figures hovering = time_each([&](int) { server.handle(hover); });
  Figures renaming = time_each([&](int) { server.handle(rename); });
  std::printf("%-12s %7zu bytes  change+diagnostics %7.1f us (p90 %7.1f)  hover %6.1f us (p90 %6.1f)  rename %6.1f us (p90 %6.1f)\n",
              name.c_str(), text.size(), change.median_us, change.p90_us, hovering.median_us, hovering.p90_us,
              renaming.median_us, renaming.p90_us);

  // The fixes over the whole document: each candidate is compiled with its
  // edit before it is offered.
  json whole = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 1 << 20}, {"character", 0}}}};
  std::string actions = message("textDocument/codeAction", {{"textDocument", doc}, {"range", whole},
                                                             {"context", {{"diagnostics", json::array()}}}}, 4).dump();
  std::string hints = message("textDocument/inlayHint", {{"textDocument", doc}, {"range", whole}}, 5).dump();
  Figures fixing = time_each([&](int) { server.handle(actions); });
  Figures hinting = time_each([&](int) { server.handle(hints); });
  std::printf("%-12s code actions (whole document) %6.1f us (p90 %6.1f)  inlay hints %6.1f us (p90 %6.1f)\n", name.c_str(),
              fixing.median_us, fixing.p90_us, hinting.median_us, hinting.p90_us);

  long before = 0;
  for (int i = 1; i <= MEMORY_CHANGES; ++i) {
    server.handle(changes[i % 2]);
    if (i == 100) before = resident_kib();
  }
  std::printf("%-12s resident memory after 100 changes %ld KiB, after %d changes %ld KiB\n", name.c_str(), before,
              MEMORY_CHANGES, resident_kib());
}

// A document of about 1 MB on one line, with characters that count
// differently in UTF-8 and UTF-16 all along it, so that positions must not
// be counted from the line's start each time.
std::string one_long_line() {
  std::string text = "program long; units m; var x, y : m; n : number; procedure p(a); begin y := a end; begin ";
  for (int i = 0; text.size() < (std::size_t{1} << 20); ++i)
    text += "x := y + {m} " + std::to_string(i % 9 + 1) + "; p(x); (* \xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E *) ";
  return text + "n := 0 end.";
}

// A document of about 1 MB in many short lines with as many names as the
// symbol table holds: units with aliases, constants, variables, procedures
// with formals and locals (a unit of the program's name hidden in one),
// then statements over them, some with mismatched units or undeclared
// names (diagnostics with fixes), and comments in non-ASCII text.
std::string many_short_lines() {
  std::string text = "program many;\nunits metre alias (metres, m), second alias (s), kilogram alias (kg);\nconst\n";
  const char *units[] = {"m", "s", "kg", "number"};
  for (int i = 0; i < 20; ++i) text += "  limit_" + std::to_string(i) + " = " + std::to_string(i + 1) + " " + (i % 3 == 0 ? "m" : i % 3 == 1 ? "s" : "kg") + ";\n";
  text += "var\n";
  constexpr int VARIABLES = 160;
  for (int i = 0; i < VARIABLES; ++i) text += "  v" + std::to_string(i) + " : " + units[i % 4] + ";\n";
  text += "  table : array [1..10] of m;\n";
  for (int p = 0; p < 8; ++p) {
    std::string n = std::to_string(p);
    text += "procedure step" + n + "(a" + n + ", b" + n + ");\n";
    if (p == 0) text += "units m;\n";
    text += "var t" + n + " : " + (p == 0 ? "m" : "number") + ";\nbegin\n  t" + n + " := a" + n + ";\n  a" + n +
            " := b" + n + ";\n  b" + n + " := t" + n + "\nend;\n";
  }
  text += "begin\n";
  for (int i = 0; text.size() < (std::size_t{1} << 20); ++i) {
    int a = i % VARIABLES, b = (i * 7 + 4) % VARIABLES, c = (i * 13 + 8) % VARIABLES;
    // Appended piece by piece: GCC 12 warns (wrongly) about a literal put in
    // front of a temporary string.
    auto number = [](int k) { return std::to_string(k); };
    std::string va = "v", vb = "v", vc = "v", k8 = number(i % 8), k10 = number(i % 10 + 1), k20 = number(i % 20),
                k50 = number(i % 50);
    va += number(a);
    vb += number(b);
    vc += number(c);
    switch (i % 8) {
      case 0: text += "  " + va + " := " + vb + " + " + vc + ";\n"; break;  // often mismatched
      case 1: text += "  " + va + " := {" + units[a % 4] + "} (" + vb + " * 2);\n"; break;
      case 2: text += "  step" + k8 + "(" + va + ", " + vb + ");\n"; break;
      case 3: text += "  (* \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E *) table[" + k10 + "] := limit_0;\n"; break;
      case 4: text += "  if " + va + " > " + va + " then " + va + " := " + va + ";\n"; break;
      case 5: text += "  while " + vc + " < " + vc + " do " + vc + " := " + vc + " - " + vc + ";\n"; break;
      case 6: text += "  missing" + k50 + " := " + va + ";\n"; break;
      case 7: text += "  " + va + " := " + va + " + limit_" + k20 + ";\n"; break;
    }
  }
  return text + "  v0 := v0\nend.\n";
}

// A document of about 1 MB in short lines, mostly empty blocks, with an
// assignment of another unit every 50 lines: a cast fixes each, and its
// check compiles from the checkpoint before it to the one after it.
std::string casts_in_short_lines() {
  std::string text = "program casts;\nunits m, s;\nvar d : m; t : s;\nbegin\n";
  for (int i = 0; text.size() < (std::size_t{1} << 20); ++i) text += i % 50 == 49 ? "  d := t;\n" : "  begin end;\n";
  return text + "  d := d\nend.\n";
}

// The protocol position of the last use of a variable, in `encoding`.
json last_variable_use(const std::string &text, bool utf8) {
  unitc::CompileOptions options;
  options.analysis = true;
  unitc::Result r = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::none(), options);
  const auto &a = r.analysis;
  const unitc::Occurrence *last = nullptr;
  for (const auto &o : a.occurrences)
    if (!o.is_declaration && o.declaration >= 0 &&
        a.declarations[static_cast<std::size_t>(o.declaration)].kind == unitc::SymbolKind::variable)
      last = &o;
  if (last == nullptr) return {{"line", 0}, {"character", 0}};
  // Lines end at LF only in these documents.
  std::size_t start = 0;
  for (int line = 1; line < last->span.begin.line; ++line) start = text.find('\n', start) + 1;
  std::size_t units = 0, end = start + static_cast<std::size_t>(last->span.begin.column - 1);
  for (std::size_t i = start; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (utf8 || (c & 0xC0) != 0x80) units += !utf8 && c >= 0xF0 ? 2 : 1;
  }
  return {{"line", last->span.begin.line - 1}, {"character", units}};
}

// The protocol line of the last diagnostic that has a fix.
int last_fixable_line(const std::string &text) {
  unitc::Result r = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::none());
  int line = 0;
  for (const auto &d : r.diagnostics)
    if (d.code == "unmatched-units" || d.code == "undefined-target") line = d.span.begin.line - 1;
  return line;
}

// Every kind of request on a document of 1 MB, in both encodings: median
// and slowest of a few, for positions near the document's end.
void bench_megabyte(const char *name, const std::string &text) {
  constexpr int LONG_REPEATS = 11;
  for (const char *encoding : {"utf-8", "utf-16"}) {
    unitc::lsp::Server server([](std::string_view) { return true; }, "bench");
    // A client that takes semantic tokens and inlay hints, as VS Code does:
    // the server writes them once the diagnostics of a change are out.
    json init = {{"capabilities",
                  {{"general", {{"positionEncodings", {encoding}}}},
                   {"textDocument", {{"semanticTokens", json::object()}, {"inlayHint", json::object()}}}}}};
    server.handle(message("initialize", init, 1).dump());
    server.handle(message("textDocument/didOpen", {{"textDocument", {{"uri", "file:///mb.u"}, {"version", 1}, {"text", text}}}}).dump());
    const json doc = {{"uri", "file:///mb.u"}};
    json end = {{"line", 1 << 30}, {"character", 0}};
    json far = last_variable_use(text, encoding[4] == '8');
    json whole = {{"start", {{"line", 0}, {"character", 0}}}, {"end", end}};
    // The line of the last mistake with a fix, as an editor asks for the
    // cursor's line.
    int fixable = last_fixable_line(text);
    json line = {{"start", {{"line", fixable}, {"character", 0}}}, {"end", {{"line", fixable}, {"character", 1 << 20}}}};
    // As an editor asks on its own, at every move of the cursor.
    const json automatic = {{"diagnostics", json::array()}, {"triggerKind", 2}};
    // Every change alternates between two texts, so each one is new.
    std::string changes[2];
    for (int k = 0; k < 2; ++k)
      changes[k] = message("textDocument/didChange", {{"textDocument", {{"uri", "file:///mb.u"}, {"version", 2 + k}}},
                                                      {"contentChanges", {{{"text", k ? text + " " : text}}}}}).dump();
    const std::vector<std::pair<const char *, json>> requests = {
        {"textDocument/hover", {{"textDocument", doc}, {"position", far}}},
        {"textDocument/definition", {{"textDocument", doc}, {"position", far}}},
        {"textDocument/references", {{"textDocument", doc}, {"position", far}, {"context", {{"includeDeclaration", true}}}}},
        {"textDocument/documentHighlight", {{"textDocument", doc}, {"position", far}}},
        {"textDocument/prepareRename", {{"textDocument", doc}, {"position", far}}},
        {"textDocument/rename", {{"textDocument", doc}, {"position", far}, {"newName", "z"}}},
        {"textDocument/documentSymbol", {{"textDocument", doc}}},
        {"textDocument/semanticTokens/full", {{"textDocument", doc}}},
        {"textDocument/completion", {{"textDocument", doc}, {"position", far}}},
        {"textDocument/signatureHelp", {{"textDocument", doc}, {"position", far}}},
        {"textDocument/inlayHint", {{"textDocument", doc}, {"range", whole}}},
        {"textDocument/codeAction", {{"textDocument", doc}, {"range", line}, {"context", {{"diagnostics", json::array()}}}}},
        {"textDocument/codeAction", {{"textDocument", doc}, {"range", whole}, {"context", {{"diagnostics", json::array()}}}}},
        {"textDocument/codeAction", {{"textDocument", doc}, {"range", line}, {"context", automatic}}},
        {"textDocument/codeAction", {{"textDocument", doc}, {"range", whole}, {"context", automatic}}},
    };
    // `prepare` runs before each timed call, outside the time. A request
    // that has taken a minute in all is not repeated further.
    auto report = [&](const char *what, auto &&prepare, auto &&once) {
      std::vector<double> ms;
      double total = 0;
      for (int i = 0; i < LONG_REPEATS && total < 60000; ++i) {
        prepare(i);
        auto start = Clock::now();
        once(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        total += ms.back();
      }
      std::sort(ms.begin(), ms.end());
      std::printf("1 MB %-6s %-6s %-34s median %8.2f ms  slowest %8.2f ms", name, encoding, what, ms[ms.size() / 2],
                  ms.back());
      if (ms.size() < LONG_REPEATS) std::printf("  (%zu runs)", ms.size());
      std::printf("\n");
    };
    report("didChange+diagnostics", [](int) {}, [&](int i) { server.handle(changes[i % 2]); });
    int id = 10;
    for (const auto &[method, params] : requests) {
      std::string body = message(method, params, ++id).dump();
      // Each request follows a change, as an editor's do: nothing is left
      // from an earlier answer on the same text.
      std::string what = method;
      if (std::string_view(method) == "textDocument/codeAction") {
        what += params["range"] == whole ? " (all" : " (line";
        what += params["context"].contains("triggerKind") ? ", on its own)" : ")";
      }
      report(what.c_str(), [&](int i) { server.handle(changes[i % 2]); }, [&](int) { server.handle(body); });
    }
    // The user asks for the fixes of the line after the editor asked on its
    // own when the cursor got there, and the server had a moment with no
    // message: the checks left then are made in it.
    std::string on_its_own = message("textDocument/codeAction", requests[requests.size() - 2].second, ++id).dump();
    std::string asked = message("textDocument/codeAction", requests[requests.size() - 4].second, ++id).dump();
    report("textDocument/codeAction (line, after idle)",
           [&](int i) {
             server.handle(changes[i % 2]);
             server.handle(on_its_own);
             while (server.check_left_fixes()) {
             }
           },
           [&](int) { server.handle(asked); });
    report("idle checks after codeAction (line, on its own)",
           [&](int i) {
             server.handle(changes[i % 2]);
             server.handle(on_its_own);
           },
           [&](int) {
             while (server.check_left_fixes()) {
             }
           });
  }
}

// The compilation alone of a document of 1 MB with its analysis: the floor
// under a change's time.
void bench_compile(const char *name, const std::string &text) {
  std::vector<double> ms;
  for (int i = 0; i < 11; ++i) {
    unitc::CompileOptions options;
    options.analysis = true;
    auto start = Clock::now();
    unitc::Result r = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::none(), options);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("1 MB %-6s compile with analysis                 median %8.2f ms  slowest %8.2f ms\n", name,
              ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  bool megabyte_only = argc > 1 && std::string_view(argv[1]) == "--megabyte";
  if (argc > 1 && !megabyte_only) {
    for (int i = 1; i < argc; ++i) bench(argv[i], read_file(argv[i]));
    return 0;
  }
  if (!megabyte_only) {
    bench("lift.u", read_file(UNITC_SOURCE_DIR "/examples/lift.u"));
    bench("299-triples", program_of_299_triples());
  }
  const std::string line = one_long_line(), lines = many_short_lines();
  bench_compile("line", line);
  bench_compile("lines", lines);
  bench_megabyte("line", line);
  bench_megabyte("lines", lines);
  bench_megabyte("casts", casts_in_short_lines());
  return 0;
}
