// Where the scanner's bytes come from: a stream (a file, a pipe, a
// terminal) or bytes in memory, behind one interface, so that the scanner
// and its buffer need not know which.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string_view>

class SourceReader {
 public:
  virtual ~SourceReader() = default;
  // Fills buf with up to max_size bytes of the source (one line at most when
  // `interactive`), with each CR that directly precedes an LF dropped.
  // Returns the number of bytes stored, 0 at the end of the input. A read
  // error throws CompilationStopped (status 2).
  virtual size_t read(char *buf, size_t max_size, bool interactive) = 0;
  // The stream the scanner's buffer is made for, which decides whether it
  // is read as a terminal; null when there is none (bytes in memory).
  virtual std::FILE *stream() const { return nullptr; }
};

// Reads an open stream the way a file is read; a terminal line by line.
class StreamReader final : public SourceReader {
 public:
  explicit StreamReader(std::FILE *in) : in_(in) {}
  size_t read(char *buf, size_t max_size, bool interactive) override;
  std::FILE *stream() const override { return in_; }

 private:
  std::FILE *in_;
};

// Hands out bytes held in memory.
class BytesReader final : public SourceReader {
 public:
  explicit BytesReader(std::string_view bytes) : bytes_(bytes) {}
  size_t read(char *buf, size_t max_size, bool interactive) override;

 private:
  std::string_view bytes_;
  size_t taken_ = 0;
};
