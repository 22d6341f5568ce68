// The part of `unitc --run` that follows the option parsing, as a program
// of its own: compiles FILE and calls run_command() exactly as the command
// does. The command-line tests of running use it until `unitc --run` itself
// calls run_command().
//
// Usage: unitc_run_probe [--run] [--trace] [--max-steps=N] [--max-cells=N] FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/run_command.h"

int main(int argc, char **argv) {
  unitc::RunOptions options;
  bool trace = false;
  const char *file = nullptr;
  for (int k = 1; k < argc; ++k) {
    const char *a = argv[k];
    if (std::strcmp(a, "--run") == 0) continue;
    if (std::strcmp(a, "--trace") == 0) {
      trace = true;
    } else if (std::strncmp(a, "--max-steps=", 12) == 0) {
      options.max_steps = std::atoll(a + 12);
    } else if (std::strncmp(a, "--max-cells=", 12) == 0) {
      options.max_cells = std::atoll(a + 12);
    } else {
      file = a;
    }
  }
  std::FILE *source = file ? std::fopen(file, "r") : nullptr;
  if (source == nullptr) {
    std::fprintf(stderr, "usage: unitc_run_probe [--trace] [--max-steps=N] [--max-cells=N] FILE\n");
    return 64;
  }
  unitc::Result compiled = unitc::compile(unitc::Source::stream(source), unitc::ListingSink::none());
  std::fclose(source);
  return run_command(compiled, file, options, trace);
}
