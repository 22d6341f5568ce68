// The compilation's events for the page's step-by-step mode: one
// compilation watched, its events as a flat array of 32-bit integers
// (EVENT_FIELDS each, see the layout below) and a JSON document with the
// texts they refer to: the grammar's names, the rules reduced, the
// entries' names, the diagnostics, the listing.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "unitc/unitc.h"

namespace {

// Per event: kind, then nine fields whose meaning depends on the kind,
// the span (four), and the bytes of the listing written so far.
//   parser events   state, to, symbol, rule, length, -, -, -, value
//   emit            opcode, prefix 1, value 1, prefix 2, value 2, triple
//   share, patch    -, -, -, -, -, triple, operand, value
//   enter, complete kind, nesting, unit, data 0, data 1, index, data 2, name (a text)
//   diagnostic      kind, -, -, -, -, -, -, message (a text)
//   scope events    value
constexpr int EVENT_FIELDS = 15;

struct Recorder final : unitc::CompileObserver {
  std::vector<std::int32_t> fields;
  std::vector<std::string> texts;
  std::vector<std::string> rules = std::vector<std::string>(static_cast<size_t>(unitc::grammar_rules()));

  int text(std::string_view s) {
    texts.emplace_back(s);
    return static_cast<int>(texts.size()) - 1;
  }

  void event(const unitc::CompileEvent &e) override {
    std::int32_t f[EVENT_FIELDS] = {static_cast<std::int32_t>(e.kind), e.state, e.to, e.symbol, e.rule,
                                    e.length, e.triple, e.operand, e.value};
    using unitc::EventKind;
    switch (e.kind) {
      case EventKind::reduce:
        if (rules[static_cast<size_t>(e.rule)].empty()) rules[static_cast<size_t>(e.rule)] = e.text;
        break;
      case EventKind::emit:
        f[1] = static_cast<std::int32_t>(e.code->opcode);
        f[2] = e.code->first.prefix;
        f[3] = e.code->first.value;
        f[4] = e.code->second.prefix;
        f[5] = e.code->second.value;
        break;
      case EventKind::enter:
      case EventKind::complete:
        f[1] = static_cast<std::int32_t>(e.entry->kind);
        f[2] = e.entry->nesting;
        f[3] = e.entry->unit;
        f[4] = e.entry->data[0];
        f[5] = e.entry->data[1];
        f[6] = e.entry->index;
        f[7] = e.entry->data[2];
        f[8] = text(std::string(e.entry->name) + '\n' + std::string(e.entry->normalized));
        break;
      case EventKind::diagnostic:
        f[1] = static_cast<std::int32_t>(e.diagnostic->kind);
        f[8] = text(e.diagnostic->detail);
        break;
      default: break;
    }
    f[9] = e.span.begin.line;
    f[10] = e.span.begin.column;
    f[11] = e.span.end.line;
    f[12] = e.span.end.column;
    f[13] = static_cast<std::int32_t>(e.listed);
    fields.insert(fields.end(), f, f + EVENT_FIELDS);
  }
};

Recorder recorded;
std::string document;

}  // namespace

extern "C" {

// Compiles `size` bytes of source watched; returns the events (see
// unitc_trace_event_count), and keeps the texts for unitc_trace_texts.
EMSCRIPTEN_KEEPALIVE const std::int32_t *unitc_trace_compile(const char *source, int size) {
  recorded = Recorder{};
  unitc::CompileOptions options;
  options.observer = &recorded;
  std::string_view text(source, size > 0 ? static_cast<std::size_t>(size) : 0);
  unitc::Result r = unitc::compile(unitc::Source::bytes(text), unitc::ListingSink::to_string(), options);
  nlohmann::json names = nlohmann::json::array(), states = nlohmann::json::array();
  for (int s = 0; s < unitc::grammar_symbols(); ++s) names.push_back(std::string(unitc::grammar_symbol_name(s)));
  for (int s = 0; s < unitc::grammar_states(); ++s) states.push_back(unitc::state_symbol(s));
  nlohmann::json opcodes = nlohmann::json::array();
  for (int op = 0; op < unitc::OPCODE_COUNT; ++op) opcodes.push_back(unitc::opcode_name(static_cast<unitc::Opcode>(op)));
  nlohmann::json doc = {{"fields", EVENT_FIELDS}, {"symbols", names},     {"states", states},
                        {"rules", recorded.rules}, {"texts", recorded.texts}, {"opcodes", opcodes},
                        {"listing", r.listing},  {"status", r.status}};
  document = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return recorded.fields.data();
}

EMSCRIPTEN_KEEPALIVE int unitc_trace_event_count() {
  return static_cast<int>(recorded.fields.size() / EVENT_FIELDS);
}

// The texts of the last watched compilation, as JSON, and its length.
EMSCRIPTEN_KEEPALIVE const char *unitc_trace_texts() { return document.c_str(); }
EMSCRIPTEN_KEEPALIVE int unitc_trace_texts_size() { return static_cast<int>(document.size()); }

}  // extern "C"
