// The language server's time per request, measured inside the process
// (the JSON in and out included, the pipe not): a change of the whole
// document with its diagnostics, a hover and a rename, each repeated and
// reported as median and 90th percentile; then the resident memory over
// 10 000 changes of one document.
//
// Usage: unitc_lsp_bench [PROGRAM.u]...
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

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) bench(argv[i], read_file(argv[i]));
    return 0;
  }
  bench("lift.u", read_file(UNITC_SOURCE_DIR "/examples/lift.u"));
  bench("299-triples", program_of_299_triples());
  return 0;
}
