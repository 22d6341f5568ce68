// The command line: unitc [OPTION]... [FILE], parsed with getopt_long.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Options {
  enum class Mode { listing, json, run, lsp, check, emit_c };
  Mode mode = Mode::listing;
  bool gnu_diagnostics = false;  // --diagnostics=gnu
  bool trace = false;            // --trace
  bool trace_compile = false;    // --trace-compile
  std::int64_t max_steps = 0;    // --max-steps=N (0: no limit)
  std::int64_t max_cells = std::int64_t{64} << 20;  // --max-cells=N
  std::vector<int> break_lines;  // --break=LINE, in the order given
  const char *file = nullptr;    // the source, or null for standard input
  // The native engine: --run --native runs the program as machine code,
  // --verbose with it says what compiling took; --emit=c prints its C.
  bool native = false, verbose = false;
  bool dimensional_units = false;  // --units=dimensional
  // Which options were given, for the checks of combinations.
  bool json_given = false, max_steps_given = false, max_cells_given = false;
  bool run_given = false, lsp_given = false, check_given = false, emit_given = false;
};

// What the command does after reading its arguments.
enum class Parsed { compile, help, version, usage_error };

// Reads argv. On a usage error, says what is wrong on standard error.
// Options stop at the first operand (the file) or at "--"; later
// arguments are ignored, as they always were, but an option of unitc among
// them draws one line on standard error saying where it belongs.
Parsed parse_options(int argc, char **argv, Options &options);

// The text of --help, and the line that points to it after a usage error.
extern const char *const help_text;
extern const char *const usage_hint;
