/*
 * Reads unitc's command line into an Options value and decides which mode it asks for.
 * parse_options runs getopt_long over long_options and the short letters r, h and V, and each
 * option it returns sets a field; numeric values go through parse_count. Once the first operand
 * has been taken as FILE, choose_mode checks the whole set against the conflicts table, so the
 * order in which options were given never decides the result. The mode is then settled, and
 * notice_late_options warns about an option of unitc's written after FILE. help_text and
 * usage_hint hold the fixed texts for --help and for usage errors.
 */
#include "cli/options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <getopt.h>

// The option lines describe the entries of long_options, and the exit statuses are the values of
// ExitStatus; a new option or status needs its line here too.
const char *const help_text =
    "Usage: unitc [OPTION]... [FILE]\n"
    "Compile a program of the unit language and print its listing on standard output.\n"
    "With no FILE the program is read from standard input, and so it is when FILE cannot be\n"
    "opened, for the listing alone; with --run, --json, --diagnostics=gnu or --check that is an error.\n"
    "Options go before FILE: arguments after it are ignored.\n"
    "\n"
    "  -r, --run                run the compiled program and print the final values of its variables\n"
    "      --trace              with --run, write every executed triple to standard error\n"
    "      --max-steps=N        with --run, stop after N executed triples\n"
    "      --max-cells=N        with --run, refuse a program with more than N global cells (default 64Mi)\n"
    "      --break=LINE         with --run, at each arrival at source line LINE write the place, the call\n"
    "                           stack and the variables' values to standard error, and go on (repeatable);\n"
    "                           a line without code moves to the next one, a procedure's heading stops on\n"
    "                           entry to it, a line past the end is refused\n"
    "      --json               print the results as one JSON document instead of the listing\n"
    "      --native             with --run, run the program as machine code: its C translation compiled by\n"
    "                           the system's C compiler ($CC, else cc)\n"
    "      --verbose            with --native, say how long compiling took, or that the cache had it\n"
    "      --emit=c             print the program's C translation instead of the listing\n"
    "      --diagnostics=gnu    also print each diagnostic on standard error as FILE:LINE:COLUMN: error: MESSAGE,\n"
    "                           and exit with status 1 (at least) when one is not a warning\n"
    "      --trace-compile      write every step of the compilation to standard error: the tokens read,\n"
    "                           the parser's shifts and reductions, what each reduction's action did\n"
    "                           and each error recovery; the listing is unchanged\n"
    "      --units=MODE         how units combine: 'standard' (the default) or 'dimensional' (units\n"
    "                           multiply and divide, m*m is m^2; comparisons are checked; the pragma\n"
    "                           (*$units mps = m/s *) defines units in terms of others)\n"
    "      --lsp                serve the Language Server Protocol on standard input and output\n"
    "      --check              print only the diagnostics, one GNU line each, on standard output (no\n"
    "                           listing), and exit with status 1 (at least) when one is not a warning\n"
    "  -h, --help               print this help and exit\n"
    "  -V, --version            print the version and exit\n"
    "  --                       end of options\n"
    "\n"
    "Exit status: 0 read to its end; 1 syntax error the parser could not recover from (with\n"
    "--diagnostics=gnu, also any error reported); 2 parser stack exhausted, input unreadable, or FILE\n"
    "not opened (--run, --json, --diagnostics=gnu, --check); 3 output unwritable; 4 runtime error (--run);\n"
    "5 run stopped or refused by --max-steps, --max-cells or the memory it needs (--run); 64 usage error.\n";

const char *const usage_hint = "Usage: unitc [OPTION]... [FILE]\nTry 'unitc --help' for more information.\n";

namespace {

// The values start at 256, above every character value that getopt_long returns for a short
// option, so a long-only option can never be mistaken for a letter.
enum LongOnly {
  OPT_TRACE = 256, OPT_MAX_STEPS, OPT_MAX_CELLS, OPT_JSON, OPT_DIAGNOSTICS, OPT_BREAK, OPT_LSP,
  OPT_CHECK, OPT_NATIVE, OPT_VERBOSE, OPT_EMIT, OPT_TRACE_COMPILE, OPT_UNITS,
};

// The all-null entry ends the array; both getopt_long and the loop in is_known_option stop on it.
const option long_options[] = {
    {"run", no_argument, nullptr, 'r'},
    {"trace", no_argument, nullptr, OPT_TRACE},
    {"max-steps", required_argument, nullptr, OPT_MAX_STEPS},
    {"max-cells", required_argument, nullptr, OPT_MAX_CELLS},
    {"break", required_argument, nullptr, OPT_BREAK},
    {"json", no_argument, nullptr, OPT_JSON},
    {"diagnostics", required_argument, nullptr, OPT_DIAGNOSTICS},
    {"lsp", no_argument, nullptr, OPT_LSP},
    {"check", no_argument, nullptr, OPT_CHECK},
    {"native", no_argument, nullptr, OPT_NATIVE},
    {"verbose", no_argument, nullptr, OPT_VERBOSE},
    {"emit", required_argument, nullptr, OPT_EMIT},
    {"trace-compile", no_argument, nullptr, OPT_TRACE_COMPILE},
    {"units", required_argument, nullptr, OPT_UNITS},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// An argument that getopt_long would take for one of the options above: a
// long option spelled out or abbreviated, or short options together.
bool is_known_option(const char *arg) {
  // A lone "-" and any word without a leading dash are operands, not options.
  if (arg[0] != '-' || arg[1] == '\0') return false;
  // A cluster of short options counts only when every letter is r, h or V: "-rV" is taken, "-rx"
  // is not.
  if (arg[1] != '-') {
    for (const char *c = arg + 1; *c; ++c)
      if (*c != 'r' && *c != 'h' && *c != 'V') return false;
    return true;
  }
  // Drop the leading "--" and any "=value", so that "--max-st=5" leaves "max-st", which is a
  // prefix of "max-steps".
  std::string_view name(arg + 2);
  name = name.substr(0, name.find('='));
  // Without this, "--" or "--=x" would leave an empty name, which every entry starts with, and
  // would count as an option.
  if (name.empty()) return false;
  for (const option *o = long_options; o->name; ++o)
    if (std::string_view(o->name).starts_with(name)) return true;
  return false;
}

// After the file, options do nothing; the first of unitc's own that is
// written there is pointed out, once.
void notice_late_options(int argc, char **argv, int first) {
  // The scan starts after the file and stops at "--", because what follows that marker is not an
  // option even when it looks like one.
  for (int k = first; k < argc && std::strcmp(argv[k], "--") != 0; ++k) {
    if (!is_known_option(argv[k])) continue;
    std::fprintf(stderr, "unitc: warning: %s after the file name is ignored; options go before it: "
                 "unitc [OPTION]... FILE\n", argv[k]);
    return;
  }
}

// A count for --max-steps or --max-cells: decimal digits only, at least 1.
bool parse_count(const char *text, const char *name, std::int64_t &to) {
  // strtoll sets errno only when it fails, so errno is cleared first to read ERANGE reliably.
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  // The first-digit test refuses the leading blanks, "+" and "-" that strtoll would accept; *end
  // refuses trailing text ("12x"); ERANGE refuses values such as "99999999999999999999"; v < 1
  // refuses 0.
  if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno == ERANGE || v < 1) {
    std::fprintf(stderr, "unitc: invalid value '%s' for --%s: a whole number from 1 is needed\n", text,
                 name);
    return false;
  }
  // `to` is written only on success, so after a refused value the field keeps its default.
  to = v;
  return true;
}

// Options that do not go together, each with what is said when they are
// given so; the first that applies is the usage error. --lsp and --check
// each make the command a tool of its own: whatever else is asked with
// them is refused, never decided by the order given.
struct Conflict {
  // Each test sees the Options as they stand after every argument has been read.
  bool (*applies)(const Options &o);
  const char *message;
};

// The entries are tried in this order, and only the first match is reported: "--native --trace"
// without --run reports the --trace rule, not the --native ones.
const Conflict conflicts[] = {
    {[](const Options &o) { return o.mode != Options::Mode::run && (o.trace || o.max_steps_given || o.max_cells_given); },
     "--trace, --max-steps and --max-cells go with --run"},
    {[](const Options &o) { return o.mode != Options::Mode::run && !o.break_lines.empty(); },
     "--break goes with --run"},
    {[](const Options &o) { return o.mode == Options::Mode::run && o.json_given; },
     "--json and --run cannot be combined"},
    // --native goes with --run, and not with --trace or --break, which show
    // the interpreter's steps; --verbose goes with --native.
    {[](const Options &o) { return o.native && o.mode != Options::Mode::run; }, "--native goes with --run"},
    {[](const Options &o) { return o.native && (o.trace || !o.break_lines.empty()); },
     "--native cannot be combined with --trace or --break, which the interpreter runs"},
    {[](const Options &o) { return o.verbose && !o.native; }, "--verbose goes with --native"},
    {[](const Options &o) { return o.emit_given && (o.run_given || o.json_given || o.gnu_diagnostics); },
     "--emit=c cannot be combined with --run, --json or --diagnostics"},
    {[](const Options &o) {
       // At this point mode can only be listing, run or emit_c, because json, check and lsp are
       // set only after the table passes; the *_given flags cover those three.
       return o.trace_compile && (o.mode != Options::Mode::listing || o.json_given || o.lsp_given || o.check_given);
     },
     "--trace-compile goes with the listing alone (not --run, --json, --check, --emit or --lsp)"},
    {[](const Options &o) {
       // A FILE operand counts as a conflict as well, because --lsp works only on standard input
       // and output.
       return o.lsp_given &&
              (o.run_given || o.json_given || o.check_given || o.emit_given || o.gnu_diagnostics || o.file != nullptr);
     },
     "--lsp takes no file and no other mode (--run, --json, --check, --emit, --diagnostics)"},
    {[](const Options &o) { return o.check_given && (o.run_given || o.json_given || o.emit_given); },
     "--check cannot be combined with --run, --json or --emit"},
};

// The mode that the options given together make, or false after saying
// which of them do not go together.
bool choose_mode(Options &o) {
  // Stops at the first conflict that applies, so the user sees exactly one message.
  for (const Conflict &c : conflicts) {
    if (!c.applies(o)) continue;
    std::fprintf(stderr, "unitc: %s\n", c.message);
    return false;
  }
  // These modes replace whatever -r or --emit set. The conflicts above have already refused every
  // case where that would drop an option the user asked for.
  if (o.lsp_given) o.mode = Options::Mode::lsp;
  else if (o.check_given) o.mode = Options::Mode::check;
  else if (o.json_given && o.mode == Options::Mode::listing) o.mode = Options::Mode::json;
  // The default listing mode stays when none of the flags above were given.
  return true;
}

}  // namespace

// Sets fields of `o` as options arrive and then checks their combinations. On an early return, the
// fields already set stay as they are.
Parsed parse_options(int argc, char **argv, Options &o) {
  opterr = 1;   // getopt_long names unknown options and missing values itself
  optind = 0;   // a full reset, so that parsing can be repeated (tests)
  int c;
  // '+': the first operand ends the options, so `unitc FILE ANYTHING` reads
  // FILE and ignores the rest, as the command always did.
  while ((c = getopt_long(argc, argv, "+rhV", long_options, nullptr)) != -1) {
    switch (c) {
      case 'r':
        // A later --emit=c overwrites this mode; run_given keeps the -r on record so that the
        // conflicts table still refuses the pair.
        o.mode = Options::Mode::run;
        o.run_given = true;
        break;
      case OPT_TRACE: o.trace = true; break;
      case OPT_MAX_STEPS:
        // A bad value ends parsing at once with a usage error, and the arguments after it are
        // never read.
        if (!parse_count(optarg, "max-steps", o.max_steps)) return Parsed::usage_error;
        o.max_steps_given = true;
        break;
      case OPT_MAX_CELLS:
        if (!parse_count(optarg, "max-cells", o.max_cells)) return Parsed::usage_error;
        o.max_cells_given = true;
        break;
      case OPT_BREAK: {
        std::int64_t line = 0;
        if (!parse_count(optarg, "break", line)) return Parsed::usage_error;
        // A line number too large for an int is stored as INT_MAX: --break=5000000000 becomes
        // 2147483647.
        o.break_lines.push_back(static_cast<int>(std::min<std::int64_t>(line, INT_MAX)));
        break;
      }
      case OPT_JSON: o.json_given = true; break;
      case OPT_DIAGNOSTICS:
        // Only the exact value is accepted, so "GNU" or "g" is refused.
        if (std::string(optarg) != "gnu") {
          std::fprintf(stderr, "unitc: invalid value '%s' for --diagnostics: only 'gnu' is known\n",
                       optarg);
          return Parsed::usage_error;
        }
        o.gnu_diagnostics = true;
        break;
      case OPT_LSP: o.lsp_given = true; break;
      case OPT_CHECK: o.check_given = true; break;
      case OPT_NATIVE: o.native = true; break;
      case OPT_VERBOSE: o.verbose = true; break;
      case OPT_EMIT:
        if (std::string(optarg) != "c") {
          std::fprintf(stderr, "unitc: invalid value '%s' for --emit: only 'c' is known\n", optarg);
          return Parsed::usage_error;
        }
        o.mode = Options::Mode::emit_c;
        o.emit_given = true;
        break;
      case OPT_TRACE_COMPILE: o.trace_compile = true; break;
      case OPT_UNITS:
        // Each --units replaces the previous one, so when it is given twice the last value wins.
        if (std::strcmp(optarg, "dimensional") != 0 && std::strcmp(optarg, "standard") != 0) {
          std::fprintf(stderr, "unitc: invalid value '%s' for --units: 'standard' or 'dimensional'\n", optarg);
          return Parsed::usage_error;
        }
        o.dimensional_units = std::strcmp(optarg, "dimensional") == 0;
        break;
      // Help and version return as soon as they are met, before any conflict check, so "-h --lsp
      // FILE" prints help. A bad value given earlier has already produced a usage error.
      case 'h': return Parsed::help;
      case 'V': return Parsed::version;
      // getopt_long returns '?' for an unknown option or a missing value, after printing its own
      // message because opterr is set.
      default: return Parsed::usage_error;
    }
  }
  // Only the first operand is read; any later arguments are left unread.
  if (optind < argc) o.file = argv[optind];
  // The check waits until FILE is known because the --lsp rule looks at it.
  if (!choose_mode(o)) return Parsed::usage_error;
  // Options ended by "--" end for good.
  if (o.file != nullptr && std::strcmp(argv[optind - 1], "--") != 0) notice_late_options(argc, argv, optind + 1);
  return Parsed::compile;
}
