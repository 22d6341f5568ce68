// The compilation's events for the page's step-by-step mode: one
// compilation watched, its events as a flat array of 32-bit integers (see
// unitc/event_record.h) and a JSON document with the texts they refer to: the
// grammar's names, each state's symbol, the rules reduced, the entries'
// names, the diagnostics, the opcodes and the listing.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "unitc/event_record.h"
#include "unitc/unitc.h"

namespace {

std::unique_ptr<unitc::EventRecord> recorded;
std::string texts;

}  // namespace

extern "C" {

// Compiles `size` bytes of source watched; returns where its events are
// (unitc_trace_size numbers), and keeps their texts for unitc_trace_texts.
EMSCRIPTEN_KEEPALIVE const std::int32_t *unitc_trace_compile(const char *source, int size) {
  std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
  recorded.reset();
  recorded = std::make_unique<unitc::EventRecord>(bytes);
  unitc::CompileOptions options;
  options.record = recorded.get();
  unitc::Result r = unitc::compile(unitc::Source::bytes(std::string_view(source, bytes)),
                                   unitc::ListingSink::to_string(), options);
  nlohmann::json symbols = nlohmann::json::array(), states = nlohmann::json::array(),
                 lengths = nlohmann::json::array(), lefts = nlohmann::json::array(),
                 opcodes = nlohmann::json::array();
  for (int s = 0; s < unitc::grammar_symbols(); ++s) symbols.push_back(std::string(unitc::grammar_symbol_name(s)));
  for (int s = 0; s < unitc::grammar_states(); ++s) states.push_back(unitc::state_symbol(s));
  for (int k = 0; k < unitc::grammar_rules(); ++k) {
    lengths.push_back(unitc::rule_length(k));
    lefts.push_back(unitc::rule_left(k));
  }
  for (int op = 0; op < unitc::OPCODE_COUNT; ++op) opcodes.push_back(unitc::opcode_name(static_cast<unitc::Opcode>(op)));
  nlohmann::json doc = {{"symbols", symbols},   {"states", states},           {"ruleLengths", lengths},
                        {"ruleLefts", lefts},   {"rules", recorded->rules},   {"texts", recorded->texts},
                        {"opcodes", opcodes},   {"listing", r.listing},       {"status", r.status},
                        {"events", recorded->events}};
  texts = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return recorded->fields.get();
}

EMSCRIPTEN_KEEPALIVE int unitc_trace_size() { return recorded ? static_cast<int>(recorded->used) : 0; }

// The texts of the last watched compilation, as JSON, and their length.
EMSCRIPTEN_KEEPALIVE const char *unitc_trace_texts() { return texts.c_str(); }
EMSCRIPTEN_KEEPALIVE int unitc_trace_texts_size() { return static_cast<int>(texts.size()); }

}  // extern "C"
