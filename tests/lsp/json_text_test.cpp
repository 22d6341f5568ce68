// The answers the server writes as JSON text read, byte for byte, as the
// JSON library would write them: strings with every kind of escape and
// text beyond ASCII, and every answer written so on a document with
// mistakes, in both encodings.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/json_text.h"
#include "lsp/server.h"

namespace {

using nlohmann::json;

std::string library_form(const json &value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

TEST(JsonText, StringsAndNumbersAsTheLibraryWritesThem) {
  const std::vector<std::string> strings = {
      "", "plain words", "say \"m\"", "back\\slash", "\b\f\n\r\t", std::string("nul \0 byte", 10), "\x01\x1f\x7f",
      "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E",  // two, three and four bytes
      "cut \xC3", "stray \x80 continuation", "\xFF\xFE", "overlong \xC0\xAF", "surrogate \xED\xA0\x80",
      "mixed \"\xC3\xA9\"\n\\",
  };
  for (const std::string &s : strings) {
    std::string out;
    unitc::lsp::write_string(out, s);
    EXPECT_EQ(out, library_form(s)) << s;
  }
  for (long long n : {0LL, -1LL, 7LL, static_cast<long long>(INT_MAX), LLONG_MIN, LLONG_MAX}) {
    std::string out;
    unitc::lsp::write_number(out, n);
    EXPECT_EQ(out, library_form(n));
  }
}

// The bodies of the messages a server wrote, without their headers.
std::vector<std::string> bodies(const std::string &stream) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < stream.size();) {
    std::size_t colon = stream.find(':', at), blank = stream.find("\r\n\r\n", at);
    std::size_t length = std::stoul(stream.substr(colon + 1, blank - colon - 1));
    found.push_back(stream.substr(blank + 4, length));
    at = blank + 4 + length;
  }
  return found;
}

json request(int id, const std::string &method, json params) {
  params["textDocument"] = {{"uri", "file:///d\xC3\xA9j\xC3\xA0/\"q\".u"}};
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

TEST(JsonText, AnswersReadAsTheLibraryWritesThem) {
  // Mistakes of every kind with a fix, names used often, a procedure with
  // its own names, non-ASCII text before them on their lines, a CR LF and a
  // lone CR.
  const std::string program =
      "program p;\r\nunits m, s;\nvar d : m; t : s; procedure q(f); var k : m; begin k := f end;\n"
      "begin (* \xC3\xA9\xF0\x9D\x84\x9E *) d := t;\r"
      "  d := d + t; x := 1; d := y; (* \xE2\x82\xAC *) t := t\n"
      "end.\n";
  const json whole = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 99}, {"character", 0}}}};
  for (const char *encoding : {"utf-16", "utf-8"}) {
    // The d of `d := t`, after characters of one, two and four bytes.
    const json position = {{"line", 3}, {"character", encoding[4] == '8' ? 19 : 16}};
    std::string written;
    unitc::lsp::Server server([&](std::string_view bytes) { written += bytes; return true; }, "test");
    json init = {{"capabilities", {{"general", {{"positionEncodings", {encoding}}}}}}};
    server.handle(json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", init}}.dump());
    json open = request(0, "textDocument/didOpen", json::object());
    open.erase("id");
    open["params"]["textDocument"]["text"] = program;
    open["params"]["textDocument"]["version"] = 3;
    server.handle(open.dump());
    int id = 2;
    for (auto [method, params] : std::vector<std::pair<std::string, json>>{
             {"textDocument/definition", {{"position", position}}},
             {"textDocument/references", {{"position", position}, {"context", {{"includeDeclaration", true}}}}},
             {"textDocument/documentHighlight", {{"position", position}}},
             {"textDocument/rename", {{"position", position}, {"newName", "dist"}}},
             {"textDocument/documentSymbol", json::object()},
             {"textDocument/semanticTokens/full", json::object()},
             {"textDocument/inlayHint", {{"range", whole}}},
             {"textDocument/codeAction", {{"range", whole}, {"context", {{"diagnostics", json::array()}}}}},
         })
      server.handle(request(id++, method, params).dump());
    std::vector<std::string> messages = bodies(written);
    ASSERT_EQ(messages.size(), 10u) << encoding;  // initialize, the diagnostics, eight answers
    for (std::size_t i = 1; i < messages.size(); ++i) {
      const std::string &m = messages[i];
      json parsed = json::parse(m);
      EXPECT_EQ(m, library_form(parsed)) << encoding;
      // Each holds something to write: a mistake, a name, a hint, a fix.
      const json &result = i == 1 ? parsed["params"]["diagnostics"] : parsed["result"];
      EXPECT_FALSE(result.is_null() || result.empty()) << m;
    }
    EXPECT_EQ(json::parse(messages[5])["result"]["changes"].begin().key(), "file:///d\xC3\xA9j\xC3\xA0/\"q\".u");
  }
}

// Inlay hints are written once per version: a range selects those within
// it, a request asked again reads the same, and a change writes them anew.
TEST(JsonText, InlayHintsOfARangeAreThoseWithinItForTheCurrentText) {
  std::string written;
  unitc::lsp::Server server([&](std::string_view bytes) { written += bytes; return true; }, "test");
  // A client that takes inlay hints: they are written just after each change.
  json init = {{"capabilities", {{"textDocument", {{"inlayHint", json::object()}}}}}};
  server.handle(json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", init}}.dump());
  auto open = [&](const std::string &text, int version) {
    json change = request(0, "textDocument/didOpen", json::object());
    change.erase("id");
    change["params"]["textDocument"]["text"] = text;
    change["params"]["textDocument"]["version"] = version;
    server.handle(change.dump());
  };
  auto hints = [&](int first_line, int last_line) {
    written.clear();
    json range = {{"start", {{"line", first_line}, {"character", 0}}}, {"end", {{"line", last_line}, {"character", 99}}}};
    server.handle(request(2, "textDocument/inlayHint", {{"range", range}}).dump());
    std::vector<std::string> shown;
    json answer = json::parse(bodies(written).at(0));
    EXPECT_TRUE(answer.contains("result")) << answer.dump();
    for (const json &h : answer["result"])
      shown.push_back(std::to_string(h["position"]["line"].get<int>()) + " " + h["label"].get<std::string>());
    return shown;
  };
  open("program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  d := d;\n  t := t; d := d;\n  t := t\nend.\n", 1);
  using Lines = std::vector<std::string>;
  EXPECT_EQ(hints(0, 9), (Lines{"4 : m", "5 : s", "5 : m", "6 : s"}));
  EXPECT_EQ(hints(5, 5), (Lines{"5 : s", "5 : m"}));
  EXPECT_EQ(hints(4, 4), (Lines{"4 : m"}));
  EXPECT_EQ(hints(6, 9), (Lines{"6 : s"}));
  EXPECT_EQ(hints(0, 3), Lines{});
  EXPECT_EQ(hints(0, 9), (Lines{"4 : m", "5 : s", "5 : m", "6 : s"}));
  open("program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  t := t\nend.\n", 2);
  EXPECT_EQ(hints(0, 9), (Lines{"4 : s"}));
}

}  // namespace
