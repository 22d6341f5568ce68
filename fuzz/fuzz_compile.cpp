// libFuzzer target: compiles each input as a whole source program, in the
// standard units mode and again in the dimensional one, and runs every
// program that compiled without errors. The units mode changes warnings
// only: both compilations must give the same code and the same verdict.
//
// Every input gets a compilation of its own (unitc::compile creates fresh
// tables and a fresh scanner), and the listing goes nowhere, so inputs do
// not influence each other and the fuzzer is not slowed down by output.
// The input reaches the scanner as bytes in memory; the first byte's low
// bit sends it through a stdio stream instead, the way a file is read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>
#include <sys/types.h>

#include "fuzz/run_both_ways.h"
#include "unitc/native.h"
#include "unitc/unitc.h"

namespace {

struct Stream {
  const uint8_t *data;
  size_t size;
  size_t pos;
};

ssize_t stream_read(void *cookie, char *buf, size_t n) {
  Stream *s = static_cast<Stream *>(cookie);
  size_t left = s->size - s->pos;
  if (n > left) n = left;
  std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  return static_cast<ssize_t>(n);
}

int stream_close(void *) { return 0; }

unitc::Result compile_input(const uint8_t *data, size_t size, const unitc::CompileOptions &options) {
  if (size > 0 && (data[0] & 1)) {
    Stream stream{data, size, 0};
    cookie_io_functions_t io{};
    io.read = stream_read;
    io.close = stream_close;
    std::FILE *f = fopencookie(&stream, "r", io);
    if (f != nullptr) {
      unitc::Result r = unitc::compile(unitc::Source::stream(f), unitc::ListingSink::none(), options);
      std::fclose(f);
      return r;
    }
  }
  std::string_view text(reinterpret_cast<const char *>(data), size);
  return unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::none(), options);
}

bool same_code(const std::vector<unitc::Triple> &a, const std::vector<unitc::Triple> &b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k].opcode != b[k].opcode || a[k].first != b[k].first || a[k].second != b[k].second) return false;
  return true;
}

}  // namespace

// The native engine must end each run as the interpreter ends it, where a
// C compiler can be run (one compilation per input: slow, but each program
// is a new translation). Its objects go to a cache of their own.
static void run_natively(const unitc::Result &r) {
  static bool no_compiler = false;
  if (no_compiler) return;
  unitc::RunOptions options;
  options.max_steps = FUZZ_MAX_STEPS;
  options.max_cells = FUZZ_MAX_CELLS;
  options.max_depth = FUZZ_MAX_DEPTH;
  unitc::NativeOptions native;
  native.cache_dir = "/tmp/unitc-fuzz-cache";
  unitc::RunResult machine;
  try {
    machine = unitc::run_native(r, options, native);
  } catch (const unitc::NativeError &e) {
    if (e.kind != unitc::NativeError::Kind::no_compiler) __builtin_trap();
    no_compiler = true;
    return;
  }
  unitc::RunResult interpreted = unitc::run(r, options);
  if (machine.outcome != interpreted.outcome || machine.message != interpreted.message ||
      machine.triple != interpreted.triple || machine.where != interpreted.where ||
      machine.steps != interpreted.steps || unitc::format_values(machine) != unitc::format_values(interpreted))
    __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  unitc::Result r = compile_input(data, size, {});
  // The dimensional mode, with the analysis that records its units.
  unitc::CompileOptions dimensional;
  dimensional.units = unitc::UnitsMode::dimensional;
  dimensional.analysis = true;
  unitc::Result d = compile_input(data, size, dimensional);
  if (d.status != r.status || d.runnable != r.runnable || !same_code(d.code, r.code)) __builtin_trap();
  // The parser knows three results only: accepted, gave up, stack exhausted.
  if (r.status < 0 || r.status > 2) __builtin_trap();
  // A runnable program was accepted without an error of any kind.
  if (r.runnable && r.status != 0) __builtin_trap();
  if (r.runnable) {
    run_both_ways(r);
    run_natively(r);
  }
  return 0;
}
