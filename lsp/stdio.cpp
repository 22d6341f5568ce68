#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

#include "server.h"

namespace unitc::lsp {

int serve_stdio(const std::string &version) {
  // A client that goes away makes writes fail (and the server stop)
  // instead of killing the process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  MessageReader reader([](char *buf, std::size_t n) -> std::size_t {
    for (;;) {
      ssize_t got = ::read(STDIN_FILENO, buf, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return 0;
    }
  }, [] {
    // Input, its end, or a fault: each is for read() to take.
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, 0) != 0;
  });
  WriteFn write = [](std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  };
  return serve(reader, write, version);
}

}  // namespace unitc::lsp
