// unitc: compiles one source program and writes its listing to standard
// output, or its results as JSON, or runs it. See `unitc --help`.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/gnu_diagnostics.h"
#include "cli/options.h"
#include "cli/run_command.h"
#include "cli/status.h"
#include "cli/trace_compile.h"
#include "lsp/server.h"
#include "report/json.h"
#include "unitc/native.h"
#include "unitc/unitc.h"

namespace {

// Opens the source. For the listing alone, a file that cannot be opened
// means standard input, as it always has; when standard input is a terminal
// a line says so first, so that a mistyped name does not look like a hang.
// The added modes, which tools run, make it an error (null).
std::FILE *open_source(const Options &o, std::string &display_name) {
  display_name = "<stdin>";
  if (o.file == nullptr) return stdin;
  std::FILE *f = std::fopen(o.file, "r");
  if (f != nullptr) {
    display_name = o.file;
    return f;
  }
  if (o.mode != Options::Mode::listing || o.gnu_diagnostics) {
    std::fprintf(stderr, "unitc: cannot open %s: %s\n", o.file, std::strerror(errno));
    return nullptr;
  }
  if (isatty(STDIN_FILENO))
    std::fprintf(stderr, "unitc: cannot open %s: %s; reading the program from standard input\n",
                 o.file, std::strerror(errno));
  return stdin;
}

// --help and --version: 3 when standard output cannot take the text, as
// for a listing.
int print_text(const char *text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return exit_code(ExitStatus::ok);
  std::fprintf(stderr, "unitc: cannot write to standard output: %s\n", std::strerror(errno));
  return exit_code(ExitStatus::unwritable);
}

// The status of a compilation, after its failure message (if any) on
// standard error.
ExitStatus finish(const unitc::Result &r) {
  if (!r.failure.empty()) std::fprintf(stderr, "%s\n", r.failure.c_str());
  return compile_status(r);
}

// --diagnostics=gnu (on standard error) and --check (on standard output):
// as build tools expect, an error among the diagnostics makes the status at
// least 1.
ExitStatus with_gnu_diagnostics(ExitStatus status, const unitc::Result &r, const std::string &name,
                                std::FILE *to = stderr) {
  print_gnu_diagnostics(to, name, r.diagnostics);
  bool error = false;
  for (const unitc::Diagnostic &d : r.diagnostics) error |= d.kind != unitc::DiagnosticKind::warning;
  return error && status == ExitStatus::ok ? ExitStatus::syntax_error : status;
}

// The compile options the command line chose.
unitc::CompileOptions compile_options(const Options &o) {
  unitc::CompileOptions options;
  if (o.dimensional_units) options.units = unitc::UnitsMode::dimensional;
  return options;
}

ExitStatus print_listing(std::FILE *source, const Options &o, const std::string &name) {
  TraceWriter trace(stderr);
  unitc::CompileOptions options = compile_options(o);
  if (o.trace_compile) options.observer = &trace;
  unitc::Result r = unitc::compile(unitc::Source::stream(source), unitc::ListingSink::to_stdout(), options);
  trace.finish();
  ExitStatus status = compile_status(r);
  if (o.gnu_diagnostics) status = with_gnu_diagnostics(status, r, name);
  finish(r);
  return status;
}

ExitStatus print_json(std::FILE *source, const Options &o, const std::string &name) {
  // In the dimensional mode the document also carries the analysis, whose
  // expressions give their units' exponents.
  unitc::CompileOptions options = compile_options(o);
  options.analysis = o.dimensional_units;
  unitc::Result r = unitc::compile(unitc::Source::stream(source), unitc::ListingSink::to_string(), options);
  ExitStatus status = compile_status(r);
  if (o.gnu_diagnostics) status = with_gnu_diagnostics(status, r, name);
  unitc::JsonOptions json;
  json.analysis = o.dimensional_units;
  std::string doc = unitc::compile_json(r, json);
  if (std::fwrite(doc.data(), 1, doc.size(), stdout) != doc.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "unitc: cannot write to standard output: %s\n", std::strerror(errno));
    return ExitStatus::unwritable;
  }
  finish(r);
  return status;
}

// --check: the diagnostics alone, as GNU lines on standard output, for
// make, CI and editors; the status as with --diagnostics=gnu.
ExitStatus check_only(std::FILE *source, const Options &o, const std::string &name) {
  unitc::Result r = unitc::compile(unitc::Source::stream(source), unitc::ListingSink::none(), compile_options(o));
  ExitStatus status = with_gnu_diagnostics(compile_status(r), r, name, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "unitc: cannot write to standard output: %s\n", std::strerror(errno));
    return ExitStatus::unwritable;
  }
  finish(r);
  return status;
}

// --run --native: the program as machine code. Without a C compiler (or
// when it fails) one line says so, and the status is that of a usage error.
unitc::RunResult run_native(const unitc::Result &r, const unitc::RunOptions &options, bool verbose) {
  unitc::NativeModule module({&r});
  if (verbose && module.translated(0)) {
    if (module.compiled_now())
      std::fprintf(stderr, "unitc: compiled the C translation in %.3f s\n", module.compile_seconds());
    else
      std::fprintf(stderr, "unitc: the compiled C translation came from the cache\n");
  }
  return module.run(0, options);
}

// --run: compile without a listing, then run (see run_command.h).
ExitStatus run_program(std::FILE *source, const Options &o, const std::string &name) {
  unitc::Result r = unitc::compile(unitc::Source::stream(source), unitc::ListingSink::none(), compile_options(o));
  unitc::RunOptions options;
  options.max_cells = o.max_cells;
  options.max_steps = o.max_steps;
  if (!o.native) return run_command(r, name, options, o.trace, o.break_lines);
  try {
    return run_command(r, name, options, false, {}, [&o](const unitc::Result &c, const unitc::RunOptions &opts) {
      return run_native(c, opts, o.verbose);
    });
  } catch (const unitc::NativeError &e) {
    std::fprintf(stderr, "unitc: %s\n", e.what());
    return ExitStatus::usage;
  }
}

// --emit=c: the C translation of a program that would run; one with errors
// is refused as --run refuses it.
ExitStatus print_c(std::FILE *source, const Options &o, const std::string &name) {
  unitc::Result r = unitc::compile(unitc::Source::stream(source), unitc::ListingSink::none(), compile_options(o));
  if (!r.runnable) return refuse_not_runnable(r, name);
  print_gnu_diagnostics(stderr, name, r.diagnostics);
  std::string c = unitc::emit_c(r);
  if (std::fwrite(c.data(), 1, c.size(), stdout) != c.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "unitc: cannot write to standard output: %s\n", std::strerror(errno));
    return ExitStatus::unwritable;
  }
  return ExitStatus::ok;
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  switch (parse_options(argc, argv, o)) {
    case Parsed::help: return print_text(help_text);
    case Parsed::version: return print_text("unitc " UNITC_VERSION "\n");
    case Parsed::usage_error: std::fputs(usage_hint, stderr); return exit_code(ExitStatus::usage);
    case Parsed::compile: break;
  }
  if (o.mode == Options::Mode::lsp) return unitc::lsp::serve_stdio(UNITC_VERSION);
  std::string name;
  std::FILE *source = open_source(o, name);
  if (source == nullptr) return exit_code(ExitStatus::unopened);
  switch (o.mode) {
    case Options::Mode::json: return exit_code(print_json(source, o, name));
    case Options::Mode::run: return exit_code(run_program(source, o, name));
    case Options::Mode::check: return exit_code(check_only(source, o, name));
    case Options::Mode::emit_c: return exit_code(print_c(source, o, name));
    case Options::Mode::listing:
    case Options::Mode::lsp: break;
  }
  return exit_code(print_listing(source, o, name));
}
