#include "cli/options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>

const char *const help_text =
    "Usage: unitc [OPTION]... [FILE]\n"
    "Compile a program of the unit language and print its listing on standard output.\n"
    "With no FILE, or when FILE cannot be opened, the program is read from standard input.\n"
    "\n"
    "  -r, --run                run the compiled program and print the final values of its variables\n"
    "      --trace              with --run, write every executed triple to standard error\n"
    "      --max-steps=N        with --run, stop after N executed triples\n"
    "      --max-cells=N        with --run, refuse a program with more than N global cells (default 64Mi)\n"
    "      --break=LINE         with --run, at each arrival at source line LINE write the place, the call\n"
    "                           stack and the variables' values to standard error, and go on (repeatable)\n"
    "      --json               print the results as one JSON document instead of the listing\n"
    "      --diagnostics=gnu    also print each diagnostic on standard error as FILE:LINE:COLUMN: error: MESSAGE\n"
    "  -h, --help               print this help and exit\n"
    "  -V, --version            print the version and exit\n"
    "  --                       end of options\n"
    "\n"
    "Exit status: 0 read to its end; 1 syntax error the parser could not recover from; 2 parser stack exhausted\n"
    "or input unreadable; 3 listing unwritable; 4 runtime error (--run); 5 stopped or refused by\n"
    "--max-steps or --max-cells (--run); 64 usage error.\n";

const char *const usage_hint = "Usage: unitc [OPTION]... [FILE]\nTry 'unitc --help' for more information.\n";

namespace {

enum LongOnly { OPT_TRACE = 256, OPT_MAX_STEPS, OPT_MAX_CELLS, OPT_JSON, OPT_DIAGNOSTICS, OPT_BREAK };

const option long_options[] = {
    {"run", no_argument, nullptr, 'r'},
    {"trace", no_argument, nullptr, OPT_TRACE},
    {"max-steps", required_argument, nullptr, OPT_MAX_STEPS},
    {"max-cells", required_argument, nullptr, OPT_MAX_CELLS},
    {"break", required_argument, nullptr, OPT_BREAK},
    {"json", no_argument, nullptr, OPT_JSON},
    {"diagnostics", required_argument, nullptr, OPT_DIAGNOSTICS},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A count for --max-steps or --max-cells: decimal digits only, at least 1.
bool parse_count(const char *text, const char *name, std::int64_t &to) {
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno == ERANGE || v < 1) {
    std::fprintf(stderr, "unitc: invalid value '%s' for --%s: a whole number from 1 is needed\n", text,
                 name);
    return false;
  }
  to = v;
  return true;
}

}  // namespace

Parsed parse_options(int argc, char **argv, Options &o) {
  opterr = 1;   // getopt_long names unknown options and missing values itself
  optind = 0;   // a full reset, so that parsing can be repeated (tests)
  int c;
  // '+': the first operand ends the options, so `unitc FILE ANYTHING` reads
  // FILE and ignores the rest, as the command always did.
  while ((c = getopt_long(argc, argv, "+rhV", long_options, nullptr)) != -1) {
    switch (c) {
      case 'r': o.mode = Options::Mode::run; break;
      case OPT_TRACE: o.trace = true; break;
      case OPT_MAX_STEPS:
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
        o.break_lines.push_back(static_cast<int>(std::min<std::int64_t>(line, INT_MAX)));
        break;
      }
      case OPT_JSON: o.json_given = true; break;
      case OPT_DIAGNOSTICS:
        if (std::string(optarg) != "gnu") {
          std::fprintf(stderr, "unitc: invalid value '%s' for --diagnostics: only 'gnu' is known\n",
                       optarg);
          return Parsed::usage_error;
        }
        o.gnu_diagnostics = true;
        break;
      case 'h': return Parsed::help;
      case 'V': return Parsed::version;
      default: return Parsed::usage_error;
    }
  }
  if (o.mode != Options::Mode::run && (o.trace || o.max_steps_given || o.max_cells_given)) {
    std::fprintf(stderr, "unitc: --trace, --max-steps and --max-cells go with --run\n");
    return Parsed::usage_error;
  }
  if (o.mode != Options::Mode::run && !o.break_lines.empty()) {
    std::fprintf(stderr, "unitc: --break goes with --run\n");
    return Parsed::usage_error;
  }
  if (o.mode == Options::Mode::run && o.json_given) {
    std::fprintf(stderr, "unitc: --json and --run cannot be combined\n");
    return Parsed::usage_error;
  }
  if (o.json_given && o.mode == Options::Mode::listing) o.mode = Options::Mode::json;
  if (optind < argc) o.file = argv[optind];
  return Parsed::compile;
}
