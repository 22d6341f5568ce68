// The server's loop over a scripted input: a quick fix whose check is long
// is left out of an answer the editor asked for on its own, checked while
// no message waits, and offered by the next answer; a request the user made
// waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/server.h"

namespace {

using nlohmann::json;

std::string framed(const json &message) {
  std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Hands the server one message per read; before the messages marked, the
// input is idle until the server has nothing left to do.
class Script {
 public:
  void add(const json &message, bool after_a_pause = false) {
    messages_.push_back(framed(message));
    if (after_a_pause) pauses_.insert(messages_.size() - 1);
  }
  std::size_t read(char *buf, std::size_t n) {
    if (next_ == messages_.size()) return 0;
    const std::string &m = messages_[next_];
    std::size_t take = std::min(n, m.size() - at_);
    std::memcpy(buf, m.data() + at_, take);
    at_ += take;
    if (at_ == m.size()) {
      ++next_;
      at_ = 0;
    }
    return take;
  }
  bool ready() const { return at_ > 0 || pauses_.count(next_) == 0; }

 private:
  std::vector<std::string> messages_;
  std::set<std::size_t> pauses_;
  std::size_t next_ = 0, at_ = 0;
};

// The titles of the code actions in each answer to the requests, by id.
std::vector<std::vector<std::string>> titles_by_answer(const std::string &stream) {
  std::vector<std::vector<std::string>> found;
  for (std::size_t at = 0; at < stream.size();) {
    std::size_t colon = stream.find(':', at), blank = stream.find("\r\n\r\n", at);
    std::size_t length = std::stoul(stream.substr(colon + 1, blank - colon - 1));
    json message = json::parse(stream.substr(blank + 4, length));
    at = blank + 4 + length;
    if (!message.contains("id") || !message["result"].is_array()) continue;
    std::vector<std::string> titles;
    for (const json &action : message["result"]) titles.push_back(action.at("title").get<std::string>());
    found.push_back(titles);
  }
  return found;
}

json message(const std::string &method, const json &params, int id = 0) {
  json m = {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  if (id != 0) m["id"] = id;
  return m;
}

TEST(Idle, ALongFixCheckWaitsForAnIdleServerOrForTheUser) {
  // A megabyte, then a line with an undeclared name (its declaration's
  // check compiles to the end) and a mismatch (a cast: a short check).
  std::string text = "program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n";
  while (text.size() < (std::size_t{1} << 20)) text += "  begin end;\n";
  const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  text += "  zz := d; d := t\nend.\n";
  const json open = {{"textDocument", {{"uri", "file:///a.u"}, {"version", 1}, {"text", text}}}};
  auto asked = [&](int id, bool automatic) {
    json context = {{"diagnostics", json::array()}};
    if (automatic) context["triggerKind"] = 2;
    json range = {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line}, {"character", 99}}}};
    return message("textDocument/codeAction", {{"textDocument", {{"uri", "file:///a.u"}}}, {"range", range}, {"context", context}}, id);
  };
  const std::vector<std::string> cast{"Cast the right-hand side to m"}, both{"Declare zz : number", cast[0]};
  auto served = [](Script &script) {
    std::string written;
    unitc::lsp::MessageReader reader([&](char *buf, std::size_t n) { return script.read(buf, n); },
                                     [&] { return script.ready(); });
    unitc::lsp::serve(reader, [&](std::string_view bytes) { written += bytes; return true; }, "test");
    return titles_by_answer(written);
  };
  {
    // Asked on its own twice without a pause, then once after one.
    Script script;
    script.add(message("initialize", {{"capabilities", json::object()}}, 1));
    script.add(message("textDocument/didOpen", open));
    script.add(asked(2, true));
    script.add(asked(3, true));
    script.add(asked(4, true), true);
    EXPECT_EQ(served(script), (std::vector<std::vector<std::string>>{cast, cast, both}));
  }
  {
    // The user asks: the answer waits for both checks.
    Script script;
    script.add(message("initialize", {{"capabilities", json::object()}}, 1));
    script.add(message("textDocument/didOpen", open));
    script.add(asked(2, false));
    EXPECT_EQ(served(script), (std::vector<std::vector<std::string>>{both}));
  }
}

}  // namespace
