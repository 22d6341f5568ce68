#include "transport.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace unitc::lsp {

namespace {

constexpr std::size_t READ_CHUNK = 65536;

// "content-length" in any letter case, as header names are case-insensitive.
bool is_content_length(std::string_view name) {
  constexpr std::string_view want = "content-length";
  return name.size() == want.size() &&
         std::equal(name.begin(), name.end(), want.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A Content-Length value: decimal digits only.
bool parse_length(std::string_view text, std::size_t &length) {
  text = trim(text);
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Reads more input behind what is still unread; false at the end.
bool MessageReader::fill() {
  if (ended_) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  std::size_t old = buffer_.size();
  buffer_.resize(old + READ_CHUNK);
  std::size_t got = read_(buffer_.data() + old, READ_CHUNK);
  buffer_.resize(old + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

// One header line without its line end (CR LF, or a bare LF). A line longer
// than MAX_HEADER_LINE is consumed and flagged. False at the end of input.
bool MessageReader::read_line(std::string &line, bool &too_long) {
  line.clear();
  too_long = false;
  for (;;) {
    std::size_t nl = buffer_.find('\n', pos_);
    std::size_t stop = nl == std::string::npos ? buffer_.size() : nl;
    if (!too_long) {
      line.append(buffer_, pos_, stop - pos_);
      if (line.size() > MAX_HEADER_LINE) {
        too_long = true;
        line.clear();
      }
    }
    if (nl != std::string::npos) {
      pos_ = nl + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    pos_ = buffer_.size();
    if (!fill()) return !line.empty() || too_long;
  }
}

bool MessageReader::read_body(std::size_t length, std::string &body) {
  while (buffer_.size() - pos_ < length)
    if (!fill()) return false;
  body.assign(buffer_, pos_, length);
  pos_ += length;
  return true;
}

// Drops `length` bytes of input, holding no more than one read at a time.
bool MessageReader::skip_body(std::size_t length) {
  for (;;) {
    std::size_t take = std::min(length, buffer_.size() - pos_);
    pos_ += take;
    length -= take;
    if (length == 0) return true;
    if (!fill()) return false;
  }
}

MessageReader::Status MessageReader::next(std::string &body) {
  std::string line;
  bool too_long = false;
  bool have_length = false, bad = false;
  std::size_t length = 0;
  // Skip blank lines between messages (a stray line end after a body).
  do {
    if (!read_line(line, too_long)) return Status::end;
  } while (line.empty() && !too_long);
  for (;;) {
    if (too_long) {
      bad = true;
    } else {
      std::size_t colon = line.find(':');
      if (colon == std::string::npos) {
        bad = true;
      } else if (is_content_length(trim(std::string_view(line).substr(0, colon)))) {
        if (have_length || !parse_length(std::string_view(line).substr(colon + 1), length)) bad = true;
        have_length = true;
      }
    }
    if (!read_line(line, too_long)) return Status::end;
    if (line.empty() && !too_long) break;
  }
  if (bad || !have_length) return Status::malformed;
  if (length > MAX_MESSAGE_BYTES) return skip_body(length) ? Status::too_large : Status::end;
  return read_body(length, body) ? Status::message : Status::end;
}

bool write_message(const WriteFn &write, std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return write(framed);
}

}  // namespace unitc::lsp
