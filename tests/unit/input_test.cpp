// Reading the source: tokens and line ends that straddle the blocks the
// input is read in (the first block is the first 8192 bytes), matches
// longer than the 16384-byte buffer, NUL bytes, and terminal input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grammar.hpp"
#include "scan_harness.h"

namespace {

using namespace std::string_literals;

constexpr size_t BLOCK = 8192;  // bytes of the first read

// `n` copies of `piece`, cut to exactly n bytes.
std::string filler(size_t n, const std::string &piece = " ") {
  std::string s;
  while (s.size() < n) s += piece;
  s.resize(n);
  return s;
}

struct BoundaryCase {
  std::string source;
  const char *tokens;
  std::string listing;
  const char *why;
};

TEST(Input, AcrossTheFirstBlockBoundary) {
  const std::string pad = filler(BLOCK - 1);  // the next byte is the block's last
  const std::vector<BoundaryCase> table = {
      {pad + "\r\ny", "IDENT(y,0)", pad + "\n\ny", "CR ends one block, its LF starts the next"},
      {pad.substr(1) + "\r\r\ny", "BAD IDENT(y,0)", pad.substr(1) + "\r\n\ny",
       "CR CR ends one block, LF starts the next: only the second CR goes"},
      {pad + "\rz", "BAD IDENT(z,0)", pad + "\rz", "a CR ending a block before another byte"},
      {pad + "\r", "BAD", pad + "\r", "a CR ending a block and the input"},
      {pad + "\n\rz", "BAD IDENT(z,0)", pad + "\n\n\rz", "LF ends a block, CR starts the next"},
      {pad + "\0y"s, "BAD IDENT(y,0)", pad + "\0y"s, "a NUL byte ending a block is data"},
      {pad + " \0y"s, "BAD IDENT(y,0)", pad + " \0y"s, "a NUL byte starting a block is data"},
      {filler(BLOCK - 2) + "abcd", "IDENT(abcd,0)", filler(BLOCK - 2) + "abcd",
       "an identifier spanning two blocks is one token"},
      {filler(BLOCK - 1) + "12", "INTEGER(12)", filler(BLOCK - 1) + "12",
       "so is an integer"},
      {filler(BLOCK - 1) + ":=", "ASSIGN", filler(BLOCK - 1) + ":=", "so is a two-byte operator"},
      {filler(BLOCK - 1) + "(* x *)y", "IDENT(y,0)", filler(BLOCK - 1) + "(* x *)y",
       "a comment opening spanning two blocks"},
      {filler(BLOCK - 2) + "\n\n\n\ny", "IDENT(y,0)", filler(BLOCK - 2) + "\n\n\n\n\ny",
       "a run of line feeds spanning two blocks is listed once"},
  };
  for (const BoundaryCase &c : table) {
    SCOPED_TRACE(c.why);
    ScanRun run = scan_source(c.source);
    EXPECT_EQ(describe(run.tokens), c.tokens);
    EXPECT_TRUE(run.listing == c.listing)
        << "listing differs; its last bytes: "
        << testing::PrintToString(run.listing.substr(run.listing.size() > 8 ? run.listing.size() - 8 : 0));
  }
}

TEST(Input, LongIdentifierIsMatchedWhole) {
  // 20000 characters: longer than the buffer, so it must grow.
  const std::string word = "Long_" + filler(20000 - 5, "xY_9");
  const std::string source = "a " + word + " b";
  ScanRun run = scan_source(source);
  EXPECT_EQ(describe(run.tokens), "IDENT(a,0) IDENT(longxy9x,0) IDENT(b,0)");
  EXPECT_TRUE(run.listing == source) << "the echo is not the source";
}

TEST(Input, LongIntegerIsMatchedWhole) {
  const std::string digits = filler(20000, "1234567");
  uint32_t value = 0;  // the digits' value modulo 2^32
  for (char d : digits) value = value * 10u + static_cast<uint32_t>(d - '0');
  ScanRun run = scan_source(digits + ";");
  ASSERT_EQ(run.tokens.size(), 2u);
  EXPECT_EQ(run.tokens[0].code, INTEGER);
  EXPECT_EQ(run.tokens[0].ival, static_cast<int32_t>(value));
  EXPECT_TRUE(run.listing == digits + ";");
}

TEST(Input, LongCommentIsMatchedWhole) {
  // Over 40000 bytes between "(*" and "*)", with line feeds, asterisks,
  // an inner "(*" and NUL bytes; then one more line.
  const std::string body = filler(41000, "text * (* )\n\0 "s);
  const std::string source = "x (*" + body + "*) y\nz";
  ScanRun run = scan_source(source);
  EXPECT_EQ(describe(run.tokens), "IDENT(x,0) IDENT(y,0) IDENT(z,0)");
  EXPECT_TRUE(run.listing == "x (*" + body + "*) y\n\nz") << "the echo is not the source";
}

TEST(Input, CommentEndsAtItsFirstClosingPair) {
  // The closing "*)" at every place within and across the stretches the
  // comment reader looks through at once, after stars, parentheses and line
  // feeds that close nothing; a second "*)" after it is two tokens. The
  // position after the scan counts the comment's lines and bytes.
  for (size_t length = 0; length <= 40; ++length)
    for (const std::string piece : {"**a)\n", "a) (*b", "*"}) {
      const std::string body = filler(length, piece);
      const std::string source = "x (*" + body + "*)y *)z";
      SCOPED_TRACE(testing::PrintToString(source));
      ScanRun run = scan_source(source);
      EXPECT_EQ(describe(run.tokens), "IDENT(x,0) IDENT(y,0) TIMES RPAREN IDENT(z,0)");
      EXPECT_TRUE(run.listing == source) << "the echo is not the source";
      size_t last_feed = source.rfind('\n');
      std::int64_t line_start = last_feed == std::string::npos ? 0 : static_cast<std::int64_t>(last_feed) + 1;
      EXPECT_EQ(run.c->scan.line, 1 + static_cast<int>(std::count(source.begin(), source.end(), '\n')));
      EXPECT_EQ(run.c->scan.line_start, line_start);
      EXPECT_EQ(run.c->scan.offset, static_cast<std::int64_t>(source.size()));
    }
}

TEST(Input, UnclosedLongCommentRunsToTheEnd) {
  const std::string source = "a (*" + filler(50000, "no end \n");
  ScanRun run = scan_source(source);
  EXPECT_EQ(describe(run.tokens), "IDENT(a,0)");
  EXPECT_TRUE(run.listing == source) << "the echo is not the source";
}

TEST(Input, LongSourceOfShortTokens) {
  // Many blocks of ordinary text: every byte is echoed once, in order.
  std::string source;
  std::string listing;
  for (int line = 0; line < 5000; ++line) {
    std::string number = std::to_string(line);
    std::string text = 'x' + number;
    text += " := ";
    text += number;
    text += ';';
    source += text;
    source += "\r\n";
    listing += text;
    listing += "\n\n";
  }
  ScanRun run = scan_source(source);
  EXPECT_EQ(run.tokens.size(), 5000u * 4);
  EXPECT_TRUE(run.listing == listing) << "the echo is not the source";
}

// A pseudo-terminal whose line discipline hands over lines as typed: no echo,
// and CR left as it is (not turned into LF), so the compiler sees CR LF.
struct Terminal {
  int master = -1;
  std::FILE *slave = nullptr;

  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    int fd = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (fd < 0) return;
    termios t;
    tcgetattr(fd, &t);
    t.c_iflag &= ~(ICRNL | INLCR | IGNCR);
    t.c_lflag &= ~(ECHO | ECHONL);
    t.c_lflag |= ICANON;
    tcsetattr(fd, TCSANOW, &t);
    slave = fdopen(fd, "r");
  }
  ~Terminal() {
    if (slave) std::fclose(slave);
    if (master >= 0) close(master);
  }
  void type(const std::string &s) const {
    ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
};

TEST(Input, TerminalLinesWithCarriageReturns) {
  Terminal term;
  if (term.slave == nullptr) GTEST_SKIP() << "no pseudo-terminal available";
  // Typed ahead: two lines ended by CR LF, then end of input (^D).
  term.type("begin x\r\n\r\ny \rz\r\n\x04");
  ScanRun run = scan_file(prepare_tables(), term.slave);
  EXPECT_EQ(describe(run.tokens), "BEGINN IDENT(x,0) IDENT(y,0) BAD IDENT(z,0)");
  EXPECT_EQ(run.listing, "begin x\n\n\ny \rz\n\n");
}

}  // namespace
