// The handler counts of a counting build; empty in any other build.
#include "runner/handler_counts.h"

#ifdef UNITC_COUNT_HANDLERS
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace unitc::runner {
namespace {

struct Counts {
  std::uint64_t runs[OP_COUNT] = {};
  ~Counts() {
    const char *path = std::getenv("UNITC_HANDLER_COUNTS");
    if (!path) return;
    std::FILE *f = std::fopen(path, "a");
    if (!f) return;
    for (int op = 0; op < OP_COUNT; ++op)
      std::fprintf(f, "%s %llu\n", op_names[op], static_cast<unsigned long long>(runs[op]));
    std::fclose(f);
  }
};

Counts counts;

}  // namespace

void count_handler(Op op) { ++counts.runs[op]; }

}  // namespace unitc::runner
#endif
