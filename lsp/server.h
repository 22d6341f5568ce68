// The language server: `unitc --lsp`. It answers the Language Server
// Protocol (3.17) on a byte stream: one message at a time, in order, each
// request answered before the next message is read. While no message
// waits, it checks the quick fixes that answers left unchecked.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "document.h"
#include "errors.h"
#include "transport.h"

namespace unitc::lsp {

class Server {
 public:
  Server(WriteFn write, std::string version) : write_(std::move(write)), version_(std::move(version)) {}

  // Handles one message body (JSON). False once the server is to stop:
  // `exit` arrived or the output is gone.
  bool handle(std::string_view body);
  // A header block the reader could not use, or a body too large to take.
  bool handle_unreadable(bool too_large);

  // Checks the fixes of one diagnostic that an answer left unchecked;
  // false when none was left.
  bool check_left_fixes();

  // The exit status: 0 after `shutdown` then `exit`, else 1.
  int exit_status() const { return shut_down_ && !output_lost_ ? 0 : 1; }

 private:
  bool handle_message(std::string_view body);
  bool handle_request(const json &id, const std::string &method, const json &params);
  void handle_notification(const std::string &method, const json &params);
  std::string answer(const std::string &method, const json &params);
  json initialize(const json &params);
  void publish_diagnostics(const Document &document);
  // Once the diagnostics are out, the answers about the whole text that the
  // client will ask for after a change (it said it takes them), written
  // before the next message is read.
  void write_answers(const Document &document);
  // The units mode setting (`unitc.units`): from initializationOptions,
  // workspace/didChangeConfiguration, or the client's answer to
  // workspace/configuration; a change compiles every open document again.
  void apply_settings(const json &settings);
  void request_configuration();
  Document &document_for(const json &params);

  static std::string text(const json &value);
  bool send(const json &message);
  bool send_text(std::string_view message);
  bool reply(const json &id, std::string_view result);  // the result as JSON text
  bool reply_failure(const json &id, int code, const std::string &message);

  WriteFn write_;
  std::string version_;
  Documents documents_;
  Encoding encoding_ = Encoding::utf16;
  bool hover_markdown_ = true;  // the client takes markdown in hovers
  bool writes_tokens_ = false, writes_hints_ = false;  // the client takes semantic tokens, inlay hints
  json handling_id_;  // the id of the request being handled, for an answer when memory runs out
  bool initialized_ = false, shut_down_ = false, exited_ = false, output_lost_ = false;
  unitc::UnitsMode units_ = unitc::UnitsMode::standard;
  bool client_has_configuration_ = false;  // it answers workspace/configuration
  long long configuration_requests_ = 0;   // numbers the requests for it
};

// Reads messages until `exit` or the end of the input; returns the exit status.
int serve(MessageReader &reader, const WriteFn &write, const std::string &version);

}  // namespace unitc::lsp

namespace unitc::lsp {
// The server on standard input and output (`unitc --lsp`).
int serve_stdio(const std::string &version);
}  // namespace unitc::lsp
