#include "server.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "features.h"

namespace unitc::lsp {

namespace {

// The server's capabilities, for `initialize`'s answer.
json capabilities(Encoding encoding) {
  return {
      {"positionEncoding", encoding == Encoding::utf8 ? "utf-8" : "utf-16"},
      // Whole documents on every change: a compilation reads the whole
      // program anyway, and it takes well under a millisecond.
      {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
      {"hoverProvider", true},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentHighlightProvider", true},
      {"renameProvider", {{"prepareProvider", true}}},
      {"documentSymbolProvider", true},
      {"completionProvider", {{"triggerCharacters", {":", "{"}}}},
      {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
      {"inlayHintProvider", true},
      {"semanticTokensProvider", {{"legend", semantic_tokens_legend()}, {"full", true}}},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
  };
}

// UTF-8 where the client offers it; else UTF-16, which every client takes.
Encoding negotiate_encoding(const json &params) {
  const json *offered = nullptr;
  if (params.is_object()) {
    auto caps = params.find("capabilities");
    if (caps != params.end() && caps->is_object()) {
      auto general = caps->find("general");
      if (general != caps->end() && general->is_object()) {
        auto list = general->find("positionEncodings");
        if (list != general->end() && list->is_array()) offered = &*list;
      }
    }
  }
  if (offered != nullptr && std::find(offered->begin(), offered->end(), json("utf-8")) != offered->end())
    return Encoding::utf8;
  return Encoding::utf16;
}

// The ids of this server's workspace/configuration requests start so.
constexpr std::string_view CONFIGURATION_ID = "unitc-configuration-";

// Markdown for hovers unless the client lists the formats it takes and
// markdown is not among them.
bool hover_markdown(const json &params) {
  const json *formats = &params;
  for (const char *key : {"capabilities", "textDocument", "hover", "contentFormat"}) {
    if (!formats->is_object() || !formats->contains(key)) return true;
    formats = &(*formats)[key];
  }
  if (!formats->is_array()) return true;
  return std::find(formats->begin(), formats->end(), json("markdown")) != formats->end();
}

// The version a client gives a document, or, where it gives none that fits,
// the one after `previous`; never beyond the largest.
long long version_of(const json &given, long long previous) {
  if (given.is_number_unsigned() ? given.get<std::uint64_t>() <= LLONG_MAX : given.is_number_integer())
    return given.get<long long>();
  return previous < LLONG_MAX ? previous + 1 : previous;
}

bool valid_id(const json &id) { return id.is_number_integer() || id.is_string(); }

const json &member(const json &object, const char *key) {
  static const json null;
  if (!object.is_object()) return null;
  auto it = object.find(key);
  return it == object.end() ? null : *it;
}

}  // namespace

// Replacing any invalid UTF-8 keeps a message well-formed JSON whatever
// text the compiler quotes.
std::string Server::text(const json &value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

bool Server::send(const json &message) { return send_text(text(message)); }

bool Server::send_text(std::string_view message) {
  if (output_lost_) return false;
  if (!write_message(write_, message)) output_lost_ = true;
  return !output_lost_;
}

// The answer's members in the order a json object keeps them: sorted.
bool Server::reply(const json &id, std::string_view result) {
  std::string message = "{\"id\":" + text(id) + ",\"jsonrpc\":\"2.0\",\"result\":";
  message.reserve(message.size() + result.size() + 1);
  message += result;
  message += '}';
  return send_text(message);
}

bool Server::reply_failure(const json &id, int code, const std::string &message) {
  return send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

bool Server::handle_unreadable(bool too_large) {
  // No id can be read from such a message: the answer carries a null id.
  return reply_failure(nullptr, too_large ? INVALID_REQUEST : PARSE_ERROR,
                     too_large ? "message too large" : "malformed header block");
}

bool Server::handle(std::string_view body) {
  // Memory that runs out on one message fails that message alone: what it
  // held is given back as the exception unwinds, and the answer is small.
  handling_id_ = nullptr;
  try {
    return handle_message(body);
  } catch (const std::bad_alloc &) {
    return reply_failure(handling_id_, INTERNAL_ERROR, "out of memory for this message");
  }
}

bool Server::handle_message(std::string_view body) {
  // Past MAX_MESSAGE_VALUES only the top level's members are kept (the id
  // among them), so that a message of millions of small values cannot take
  // all the memory: held, and then freed, each costs many times its text.
  std::size_t values = 0;
  bool too_many = false;
  json message = json::parse(
      body,
      [&](int depth, json::parse_event_t event, json &) {
        if (event == json::parse_event_t::key || event == json::parse_event_t::object_end ||
            event == json::parse_event_t::array_end)
          return !too_many || depth <= 1;
        too_many |= ++values > MAX_MESSAGE_VALUES;
        return !too_many || depth <= 1;
      },
      false);
  if (message.is_discarded()) return reply_failure(nullptr, PARSE_ERROR, "the message is not valid JSON");
  if (too_many) {
    const json &id = member(message, "id");
    return reply_failure(valid_id(id) ? id : json(nullptr), INVALID_REQUEST,
                         "message too large: more than " + std::to_string(MAX_MESSAGE_VALUES) + " JSON values");
  }
  const json &method = member(message, "method");
  const json &params = member(message, "params");
  bool has_id = message.is_object() && message.contains("id");
  if (!message.is_object() || !method.is_string() || (has_id && !valid_id(message["id"])) ||
      !(params.is_null() || params.is_object() || params.is_array())) {
    // An answer from the client: the settings it was asked for; anything
    // else is ignored.
    if (message.is_object() && !method.is_string() && (message.contains("result") || message.contains("error"))) {
      const json &id = member(message, "id");
      const json &result = member(message, "result");
      if (id.is_string() && id.get_ref<const std::string &>().starts_with(CONFIGURATION_ID) && result.is_array() &&
          !result.empty())
        apply_settings(result[0]);
      return !output_lost_;
    }
    return reply_failure(has_id && valid_id(message["id"]) ? message["id"] : json(nullptr), INVALID_REQUEST,
                       "not a JSON-RPC request or notification");
  }
  if (has_id) {
    handling_id_ = message["id"];
    return handle_request(message["id"], method.get<std::string>(), params);
  }
  handle_notification(method.get<std::string>(), params);
  return !exited_ && !output_lost_;
}

bool Server::handle_request(const json &id, const std::string &method, const json &params) {
  if (method == "initialize") {
    if (initialized_) return reply_failure(id, INVALID_REQUEST, "initialize was already received");
    initialized_ = true;
    return reply(id, text(initialize(params)));
  }
  if (!initialized_) return reply_failure(id, SERVER_NOT_INITIALIZED, "the server is not initialized");
  if (shut_down_) return reply_failure(id, INVALID_REQUEST, "the server is shutting down");
  if (method == "shutdown") {
    shut_down_ = true;
    return reply(id, "null");
  }
  try {
    return reply(id, answer(method, params));
  } catch (const RequestError &e) {
    return reply_failure(id, e.code, e.message);
  } catch (const json::exception &e) {
    return reply_failure(id, INVALID_PARAMS, std::string("invalid params: ") + e.what());
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    return reply_failure(id, INTERNAL_ERROR, e.what());
  }
}

json Server::initialize(const json &params) {
  encoding_ = negotiate_encoding(params);
  const json &options = member(params, "initializationOptions");
  apply_settings(member(options, "unitc").is_object() ? member(options, "unitc") : options);
  client_has_configuration_ = member(member(member(params, "capabilities"), "workspace"), "configuration") == json(true);
  hover_markdown_ = hover_markdown(params);
  const json &text_document = member(member(params, "capabilities"), "textDocument");
  writes_tokens_ = member(text_document, "semanticTokens").is_object();
  writes_hints_ = member(text_document, "inlayHint").is_object();
  return {{"capabilities", capabilities(encoding_)},
          {"serverInfo", {{"name", "unitc"}, {"version", version_}}}};
}

Document &Server::document_for(const json &params) {
  const std::string &uri = params.at("textDocument").at("uri").get_ref<const std::string &>();
  Document *document = documents_.find(uri);
  if (document == nullptr) throw RequestError{INVALID_PARAMS, "the document is not open: " + uri};
  return *document;
}

// The answer to a request other than the lifecycle's own, as JSON text.
std::string Server::answer(const std::string &method, const json &params) {
  auto here = [&](const Document &d) { return d.offset(params.at("position")); };
  if (method == "textDocument/hover") {
    Document &d = document_for(params);
    return text(hover(d, here(d), hover_markdown_));
  }
  if (method == "textDocument/definition") {
    Document &d = document_for(params);
    return definition(d, here(d));
  }
  if (method == "textDocument/references") {
    Document &d = document_for(params);
    const json &context = member(params, "context");
    bool declarations = member(context, "includeDeclaration").is_boolean() && context["includeDeclaration"].get<bool>();
    return references(d, here(d), declarations);
  }
  if (method == "textDocument/documentHighlight") {
    Document &d = document_for(params);
    return highlights(d, here(d));
  }
  if (method == "textDocument/prepareRename") {
    Document &d = document_for(params);
    return text(prepare_rename(d, here(d)));
  }
  if (method == "textDocument/rename") {
    Document &d = document_for(params);
    return rename(d, here(d), params.at("newName").get<std::string>());
  }
  if (method == "textDocument/documentSymbol") return document_symbols(document_for(params));
  if (method == "textDocument/semanticTokens/full") return semantic_tokens(document_for(params));
  if (method == "textDocument/completion") {
    Document &d = document_for(params);
    return text(completion(d, here(d)));
  }
  if (method == "textDocument/signatureHelp") {
    Document &d = document_for(params);
    return text(signature_help(d, here(d)));
  }
  if (method == "textDocument/inlayHint" || method == "textDocument/codeAction") {
    Document &d = document_for(params);
    const json &range = params.at("range");
    std::size_t begin = d.offset(range.at("start")), end = d.offset(range.at("end"));
    if (method == "textDocument/inlayHint") return inlay_hints(d, begin, end);
    // CodeActionTriggerKind.Automatic: the editor asks on its own, as on
    // every move of the cursor; without a kind, the user asked.
    bool automatic = member(member(params, "context"), "triggerKind") == json(2);
    return code_actions(d, begin, end, automatic);
  }
  throw RequestError{METHOD_NOT_FOUND, "unknown method: " + method};
}

void Server::handle_notification(const std::string &method, const json &params) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before `initialize` and after `shutdown` notifications are dropped.
  if (!initialized_ || shut_down_) return;
  try {
    if (method == "textDocument/didOpen") {
      // Everything is read before the document is touched: an open with
      // unusable params leaves an open document as it was.
      const json &item = params.at("textDocument");
      std::string uri = item.at("uri").get<std::string>();
      std::string text = item.at("text").get<std::string>();
      Document &d = documents_.open(uri, encoding_);
      update(d, std::move(text), version_of(member(item, "version"), -1), units_);
      publish_diagnostics(d);
      write_answers(d);
    } else if (method == "textDocument/didChange") {
      Document *d = documents_.find(params.at("textDocument").at("uri").get<std::string>());
      const json &changes = params.at("contentChanges");
      if (d == nullptr || !changes.is_array() || changes.empty()) return;
      // The server asked for whole documents: the last change is the text.
      std::string text = changes.back().at("text").get<std::string>();
      update(*d, std::move(text), version_of(member(params["textDocument"], "version"), d->version), units_);
      publish_diagnostics(*d);
      write_answers(*d);
    } else if (method == "textDocument/didClose") {
      std::string uri = params.at("textDocument").at("uri").get<std::string>();
      if (documents_.find(uri) == nullptr) return;
      documents_.close(uri);
      send({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
    } else if (method == "initialized") {
      request_configuration();
    } else if (method == "workspace/didChangeConfiguration") {
      // Pushed settings where the client sends them, else asked for.
      const json &section = member(member(params, "settings"), "unitc");
      if (section.is_object()) apply_settings(section);
      else request_configuration();
    }
    // Anything else, `$/cancelRequest` included, needs no action: every
    // request is answered before the next message is read.
  } catch (const json::exception &e) {
    // A notification has no id to answer to: the error goes out with a null
    // one, so that the client can tell that its message was refused.
    reply_failure(nullptr, INVALID_PARAMS, "invalid params for " + method + ": " + e.what());
  }
}

// `settings` is the `unitc` section: {"units": "dimensional" | "standard"};
// a missing or unknown value leaves the mode as it is.
void Server::apply_settings(const json &settings) {
  const json &units = member(settings, "units");
  if (!units.is_string()) return;
  unitc::UnitsMode mode = units == "dimensional" ? unitc::UnitsMode::dimensional
                          : units == "standard"  ? unitc::UnitsMode::standard
                                                 : units_;
  if (mode == units_) return;
  units_ = mode;
  documents_.for_each([&](Document &d) {
    update(d, d.text.str(), d.version, units_);
    publish_diagnostics(d);
    write_answers(d);
  });
}

void Server::request_configuration() {
  if (!client_has_configuration_) return;
  send({{"jsonrpc", "2.0"},
        {"id", std::string(CONFIGURATION_ID) + std::to_string(++configuration_requests_)},
        {"method", "workspace/configuration"},
        {"params", {{"items", {{{"section", "unitc"}}}}}}});
}

void Server::write_answers(const Document &document) {
  if (writes_tokens_) semantic_tokens(document);
  if (writes_hints_) inlay_hints(document, 0, 0);
}

void Server::publish_diagnostics(const Document &document) {
  send_text("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":" + diagnostics(document) + "}");
}

bool Server::check_left_fixes() {
  // A check that runs out of memory is dropped (it was taken off the list
  // first), as a message that does is.
  try {
    return lsp::check_left_fixes(documents_);
  } catch (const std::bad_alloc &) {
    return true;
  }
}

int serve(MessageReader &reader, const WriteFn &write, const std::string &version) {
  Server server(write, version);
  std::string body;
  for (;;) {
    // While no message waits, the fixes that answers left unchecked are
    // checked, so that the next answer offers them at once.
    while (!reader.input_waiting() && server.check_left_fixes()) {
    }
    bool go_on = true;
    switch (reader.next(body)) {
      case MessageReader::Status::message: go_on = server.handle(body); break;
      case MessageReader::Status::malformed: go_on = server.handle_unreadable(false); break;
      case MessageReader::Status::too_large: go_on = server.handle_unreadable(true); break;
      case MessageReader::Status::end: go_on = false; break;
    }
    if (!go_on) break;
  }
  return server.exit_status();
}

}  // namespace unitc::lsp
