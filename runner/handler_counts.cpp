// The handler counts of a counting build; empty in any other build.
#include "handler_counts.h"

#ifdef UNITC_COUNT_HANDLERS
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace unitc::runner {
namespace {

struct Counts {
  std::uint64_t runs[OP_COUNT] = {};
  ~Counts() {
    const char *path = std::getenv("UNITC_HANDLER_COUNTS");
    if (!path) return;
    std::string text;
    for (int op = 0; op < OP_COUNT; ++op)
      text += std::string(op_names[op]) + " " + std::to_string(runs[op]) + "\n";
    // One write, so that the lines of test processes running side by side
    // do not interleave.
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    [[maybe_unused]] ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
  }
};

Counts counts;

}  // namespace

void count_handler(Op op) { ++counts.runs[op]; }

}  // namespace unitc::runner
#endif
