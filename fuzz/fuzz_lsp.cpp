// libFuzzer target for the language server: feeds byte streams to its
// message loop, whose answers go nowhere.
//
// The first byte picks how the rest is used. Even: the rest is the raw
// stream after an `initialize` request, so headers, framing, JSON and
// every method's params are fuzzed. Odd: the rest is the text of a
// document, opened and then asked every request at places spread over it,
// so the features meet every kind of broken program.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/server.h"

namespace {

using nlohmann::json;
using namespace unitc::lsp;

std::string frame(const json &message) {
  std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

json request(int id, const std::string &method, json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// A session that opens `text` and asks every request at a few places.
std::string document_session(const std::string &text) {
  const json doc = {{"uri", "file:///f.u"}};
  std::string s = frame(request(1, "initialize", {{"capabilities", {{"general", {{"positionEncodings", {"utf-8"}}}}}}}));
  json item = {{"uri", "file:///f.u"}, {"version", 1}, {"text", text}};
  s += frame({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", {{"textDocument", item}}}});
  int id = 2;
  int lines = 1;
  for (char c : text) lines += c == '\n';
  for (int line = 0; line < lines && line < 40; line += 1 + lines / 8) {
    for (int character : {0, 2, 5, 9, 14}) {
      json at = {{"textDocument", doc}, {"position", {{"line", line}, {"character", character}}}};
      for (const char *method : {"textDocument/hover", "textDocument/definition", "textDocument/documentHighlight",
                                 "textDocument/prepareRename", "textDocument/completion", "textDocument/signatureHelp"})
        s += frame(request(id++, method, at));
      json refs = at;
      refs["context"] = {{"includeDeclaration", true}};
      s += frame(request(id++, "textDocument/references", refs));
      json ren = at;
      ren["newName"] = character % 2 ? "renamed" : "t";
      s += frame(request(id++, "textDocument/rename", ren));
      json range = {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}};
      s += frame(request(id++, "textDocument/codeAction", {{"textDocument", doc}, {"range", range}, {"context", {{"diagnostics", json::array()}}}}));
    }
  }
  json whole = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", lines}, {"character", 0}}}};
  s += frame(request(id++, "textDocument/inlayHint", {{"textDocument", doc}, {"range", whole}}));
  s += frame(request(id++, "textDocument/semanticTokens/full", {{"textDocument", doc}}));
  s += frame(request(id++, "textDocument/documentSymbol", {{"textDocument", doc}}));
  s += frame(request(id++, "shutdown", nullptr));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::string stream = data[0] % 2 ? document_session(rest)
                                   : frame(request(1, "initialize", {{"capabilities", json::object()}})) + rest;
  std::size_t pos = 0;
  MessageReader reader([&](char *buf, std::size_t n) {
    n = std::min(n, stream.size() - pos);
    std::memcpy(buf, stream.data() + pos, n);
    pos += n;
    return n;
  });
  serve(reader, [](std::string_view) { return true; }, "fuzz");
  return 0;
}
