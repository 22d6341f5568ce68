// The scanner's buffer: how much it asks the reader for, and when. The
// scanner is given a reader of this test's own: the source comes from
// memory in pieces of a chosen size, and every request is recorded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/compilation.h"
#include "parser/actions.h"
#include "grammar.hpp"
#include "scanner/scanner.h"

namespace {

struct Request {
  size_t max_size;   // room the buffer offered
  bool interactive;  // whether it asked for one line only
  size_t given;      // bytes handed over
};

std::string source;      // what the reader hands out
size_t delivered = 0;    // bytes of it handed out so far
size_t piece = 0;        // most bytes handed out per request
bool endless = false;    // hand out letters without end instead of `source`
std::vector<Request> requests;
std::FILE *stream = nullptr;  // the stream the buffer was made for
std::unique_ptr<Compilation> scanning;  // the compilation being scanned

// Hands out `source` (or endless letters) and records every request. Its
// stream is only there for the buffer to ask whether it is a terminal.
class RecordingReader final : public SourceReader {
 public:
  size_t read(char *buf, size_t max_size, bool interactive) override {
    if (endless) {
      std::memset(buf, 'w', max_size);
      return max_size;
    }
    size_t n = std::min({max_size, piece, source.size() - delivered});
    std::memcpy(buf, source.data() + delivered, n);
    delivered += n;
    requests.push_back(Request{max_size, interactive, n});
    return n;
  }
  std::FILE *stream() const override { return stream_; }
  std::FILE *stream_ = nullptr;
};

RecordingReader reader;

// Pulls the next token, as the parser does.
int next_token() {
  YYSTYPE value{};
  YYLTYPE location{};
  return yylex(&value, &location, scanning->scan.flex);
}

// Scans `text`, handed out at most `most` bytes per request. The buffer is
// made for `terminal`, or else for an empty file: the stream is never read,
// only asked whether it is a terminal; with `in_memory` the source is
// bytes in memory and there is no stream. Returns the tokens' codes;
// `listing` receives what was printed.
std::vector<int> scan(const std::string &text, size_t most, std::string &listing,
                      std::FILE *terminal = nullptr, bool in_memory = false) {
  source = text;
  delivered = 0;
  piece = most;
  requests.clear();
  scanning = std::make_unique<Compilation>();
  basicinit(*scanning);
  stream = in_memory ? nullptr : terminal ? terminal : std::tmpfile();
  reader.stream_ = stream;
  scanning->scan.reader = &reader;
  scanning->out.to_string(&listing);
  scanner_open(scanning->scan);
  std::vector<int> codes;
  for (int code; (code = next_token()) != 0 && codes.size() <= text.size();) codes.push_back(code);
  scanning->out.flush();
  return codes;
}

// Ends the scan: frees the scanner, then closes its stream.
void finish() {
  scanner_close(scanning->scan);
  scanning.reset();
  if (stream) std::fclose(stream);
  stream = nullptr;
}

std::vector<size_t> offered() {
  std::vector<size_t> sizes;
  for (const Request &r : requests) sizes.push_back(r.max_size);
  return sizes;
}

size_t empty_reads() {
  return static_cast<size_t>(
      std::count_if(requests.begin(), requests.end(), [](const Request &r) { return r.given == 0; }));
}

TEST(Buffer, ReadsAtMost8192Bytes) {
  // Plenty of short tokens, the reader willing to give everything at once:
  // no request exceeds 8192 bytes, and the first asks for exactly that.
  std::string text;
  while (text.size() < 100000) text += "x := 1;\n";
  std::string listing;
  scan(text, text.size(), listing);
  finish();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].max_size, 8192u);
  for (const Request &r : requests) EXPECT_LE(r.max_size, 8192u);
  EXPECT_EQ(delivered, text.size());
}

TEST(Buffer, VeryLongMatchIsStillReadIn8192ByteBlocks) {
  // However far the buffer has grown (here to 2 MB for a match of 1.2 MB),
  // a refill asks for 8192 bytes at most.
  std::string listing;
  std::vector<int> codes = scan(std::string(1200000, 'w'), 1 << 30, listing);
  finish();
  EXPECT_EQ(codes, std::vector<int>{IDENT});
  EXPECT_EQ(listing.size(), 1200000u);
  for (const Request &r : requests) ASSERT_LE(r.max_size, 8192u);
}

TEST(Buffer, LongMatchGrowsTheBufferByDoubling) {
  // One identifier of 40000 characters arriving in pieces of 4096 bytes.
  // The room offered is the capacity minus the unfinished match minus 1,
  // at most 8192; when no room is left the capacity doubles.
  std::string listing;
  std::vector<int> codes = scan(std::string(40000, 'w'), 4096, listing);
  finish();
  EXPECT_EQ(codes, std::vector<int>{IDENT});
  EXPECT_EQ(listing.size(), 40000u);
  const std::vector<size_t> expected = {
      8192,  //     0 held, capacity 16384
      8192,  //  4096 held
      8191,  //  8192 held: 16384 - 8192 - 1
      4095,  // 12288 held: 16384 - 12288 - 1
      8192,  // 16383 held: no room, capacity 32768
      8192,  // 20479 held
      8192,  // 24575 held: 32768 - 24575 - 1
      4096,  // 28671 held: 32768 - 28671 - 1
      8192,  // 32767 held: no room, capacity 65536
      8192,  // 36863 held (3137 bytes are left to give)
      8192,  // 40000 held: nothing comes, the end of the input
  };
  EXPECT_EQ(offered(), expected);
}

TEST(Buffer, LongCommentDoesNotGrowTheBuffer) {
  // A comment is read past the token matcher, and the text already read is
  // released as it goes: nothing is carried over at a refill, so every read
  // is offered the full 8192 bytes and the buffer keeps its first capacity,
  // however long the comment.
  std::string text = "(*" + std::string(39996, 'c') + "*)";
  std::string listing;
  std::vector<int> codes = scan(text, 4096, listing);
  finish();
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(listing == text);
  EXPECT_EQ(offered(), std::vector<size_t>(11, 8192));
}

TEST(Buffer, EndOfInputIsReadOnce) {
  struct Case {
    const char *text;
    size_t reads;  // requests until yylex returns 0
    const char *why;
  };
  const Case table[] = {
      {"", 1, "empty input: one read finds the end"},
      {"a", 2, "a last token at the very end is still matched, then the end is reported"},
      {"end.", 2, "a full stop at the end, which could have begun \"..\""},
      {"a\n", 2, "a last line with its line feed"},
      {"a b\n\n", 2, "blanks and a run of line feeds at the end"},
  };
  for (const Case &c : table) {
    SCOPED_TRACE(c.why);
    std::string listing;
    scan(c.text, 8192, listing);
    finish();
    EXPECT_EQ(requests.size(), c.reads);
    EXPECT_EQ(empty_reads(), 1u) << "the stream was asked again after its end";
  }
}

TEST(Buffer, AfterTheEndTheStreamIsReadAgain) {
  std::string listing;
  scan("a", 8192, listing);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(next_token(), 0);
  EXPECT_EQ(requests.size(), 3u);
  finish();
}

TEST(Buffer, TerminalIsReadLineByLine) {
  // The buffer tells the reader whether its stream is a terminal; bytes in
  // memory never are.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  int fd = -1;
  if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
    fd = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (fd < 0) {
    // Where /dev/ptmx opens but no terminal device appears for it (a
    // container without /dev/pts), there is no terminal to read either.
    if (master >= 0) close(master);
    GTEST_SKIP() << "no pseudo-terminal available";
  }
  std::FILE *terminal = fdopen(fd, "r");
  std::string listing;
  scan("a\nb\n", 2, listing, terminal);
  finish();
  close(master);
  ASSERT_FALSE(requests.empty());
  for (const Request &r : requests) EXPECT_TRUE(r.interactive);

  for (bool in_memory : {false, true}) {
    scan("a\nb\n", 2, listing, nullptr, in_memory);
    finish();
    ASSERT_FALSE(requests.empty());
    for (const Request &r : requests) EXPECT_FALSE(r.interactive) << "in memory: " << in_memory;
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef UNDER_ADDRESS_SANITIZER
// Limits the process's address space to what it uses now plus `extra` bytes.
void limit_memory(size_t extra) {
  long pages = 0;
  if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages <= 0) std::exit(99);
  rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  rlimit limit{now + extra, now + extra};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(98);
}
#endif

TEST(BufferDeathTest, MatchThatCannotGrowStopsTheCompilation) {
#ifdef UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "an address-space limit cannot be combined with AddressSanitizer";
#else
  // An identifier without end, and memory for a buffer of about 1 MB: the
  // buffer cannot double once more, and the compilation stops with status 2
  // and the scanner's message, which the command prints on standard error.
  // (In a child process, because the limit cannot be lifted again.)
  EXPECT_EXIT(
      {
        reader.stream_ = std::tmpfile();
        endless = true;
        limit_memory(1u << 20);
        unitc::Result r = compile_source(reader, unitc::ListingSink::none());
        std::fprintf(stderr, "%s\n", r.failure.c_str());
        std::exit(r.status);
      },
      testing::ExitedWithCode(2), "^fatal error - scanner input buffer overflow\n$");
#endif
}

}  // namespace

