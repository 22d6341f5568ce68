// The language server's transport: JSON-RPC messages framed by a
// Content-Length header, as the Language Server Protocol sends them over a
// byte stream.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace unitc::lsp {

// The largest message body taken in. A longer one is skipped without being
// held in memory, and answered as a request that could not be parsed.
constexpr std::size_t MAX_MESSAGE_BYTES = std::size_t{256} << 20;
// The most JSON values (numbers, strings, members, ...) taken in one
// message; a message with more is answered as too large.
constexpr std::size_t MAX_MESSAGE_VALUES = std::size_t{1} << 22;
// The longest header line; a longer one is malformed and skipped.
constexpr std::size_t MAX_HEADER_LINE = 1024;

// Reads framed messages from a byte source: `read` fills up to n bytes and
// returns how many, 0 at the end of the input.
class MessageReader {
 public:
  using ReadFn = std::function<std::size_t(char *buf, std::size_t n)>;
  // Whether `read` would return at once.
  using ReadyFn = std::function<bool()>;
  explicit MessageReader(ReadFn read, ReadyFn ready = nullptr) : read_(std::move(read)), ready_(std::move(ready)) {}

  enum class Status {
    message,    // `body` holds one message's bytes
    malformed,  // a header block refused: without a usable Content-Length, or
                // with one, and then its body is skipped too
    too_large,  // a body over MAX_MESSAGE_BYTES, or more than the memory holds: skipped
    end,        // the input ended
  };
  Status next(std::string &body);
  // Whether next() has input to go on at once: some read and not taken
  // yet, or more to read (always, without a ReadyFn).
  bool input_waiting() const { return pos_ < buffer_.size() || ended_ || !ready_ || ready_(); }

 private:
  bool fill();
  bool read_line(std::string &line, bool &too_long);
  bool read_body(std::size_t length, std::string &body);
  bool skip_body(std::size_t length);

  ReadFn read_;
  ReadyFn ready_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

// Frames one message body and hands header and body to `write` together;
// `write` returns false when the output is gone.
using WriteFn = std::function<bool(std::string_view bytes)>;
bool write_message(const WriteFn &write, std::string_view body);

}  // namespace unitc::lsp
