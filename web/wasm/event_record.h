// The compilation's events as a flat array of 32-bit integers, for the
// page: each event is its kind followed by the fields its kind has, in this
// order (the listing's written bytes last in every one):
//   token           symbol, span, listed
//   shift           state, to, listed
//   reduce          rule, state, to, span, listed
//   emit            triple, opcode, prefix 1, value 1, prefix 2, value 2, span, listed
//   patch           triple, operand, value, listed
//   enter, complete index, kind, nesting, unit, data 0, data 1, data 2, name, span, listed
//   scope_open, scope_close, end   value, listed
//   symbols_listed  listed
//   diagnostic      value, kind, message, span, listed
//   syntax_error    state, symbol, value, span, listed
//   pop             state, symbol, span, listed
//   discard, put_back  symbol, span, listed
//   resume          state, to, span, listed
//   unit            value, words, span, listed
// A span is four numbers: line, column, end line, end column. Names and
// messages are numbers of texts kept beside the array. A reduction's symbol
// and length, and a shift's symbol, follow from the grammar's tables.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "unitc/unitc.h"

struct EventRecord final : unitc::CompileObserver {
  // The events: the first `used` numbers of `fields`. Room is made ahead
  // and left unwritten, so that memory never used costs nothing.
  std::unique_ptr<std::int32_t[]> fields;
  std::size_t used = 0;
  std::size_t room = 0;
  std::vector<std::string> texts;
  std::vector<std::string> rules = std::vector<std::string>(static_cast<size_t>(unitc::grammar_rules()));
  std::size_t events = 0;

  // Room for about as many events as a source of `bytes` has.
  explicit EventRecord(std::size_t bytes) { grow(bytes * 10 + 1024); }

  void event(const unitc::CompileEvent &e) override {
    using unitc::EventKind;
    ++events;
    // Room for the longest event, so that each field is a plain store.
    if (room - used < 16) grow(room * 2);
    at_ = fields.get() + used;
    put(static_cast<std::int32_t>(e.kind));
    switch (e.kind) {
      case EventKind::token: put(e.symbol); span(e.span); break;
      case EventKind::shift: put(e.state); put(e.to); break;
      case EventKind::reduce:
        if (rules[static_cast<size_t>(e.rule)].empty()) rules[static_cast<size_t>(e.rule)] = e.text;
        put(e.rule); put(e.state); put(e.to); span(e.span);
        break;
      case EventKind::emit:
        put(e.triple); put(static_cast<std::int32_t>(e.code->opcode));
        put(e.code->first.prefix); put(e.code->first.value);
        put(e.code->second.prefix); put(e.code->second.value);
        span(e.span);
        break;
      case EventKind::patch: put(e.triple); put(e.operand); put(e.value); break;
      case EventKind::enter:
      case EventKind::complete:
        put(e.entry->index); put(static_cast<std::int32_t>(e.entry->kind)); put(e.entry->nesting);
        put(e.entry->unit); put(e.entry->data[0]); put(e.entry->data[1]); put(e.entry->data[2]);
        put(text(std::string(e.entry->name) + '\n' + std::string(e.entry->normalized)));
        span(e.span);
        break;
      case EventKind::scope_open:
      case EventKind::scope_close:
      case EventKind::end: put(e.value); break;
      case EventKind::symbols_listed: break;
      case EventKind::diagnostic:
        put(e.value); put(static_cast<std::int32_t>(e.diagnostic->kind)); put(text(e.diagnostic->detail));
        span(e.span);
        break;
      case EventKind::syntax_error: put(e.state); put(e.symbol); put(e.value); span(e.span); break;
      case EventKind::pop: put(e.state); put(e.symbol); span(e.span); break;
      case EventKind::discard:
      case EventKind::put_back: put(e.symbol); span(e.span); break;
      case EventKind::resume: put(e.state); put(e.to); span(e.span); break;
      case EventKind::unit: put(e.value); put(unit_words(e.value, e.text)); span(e.span); break;
    }
    put(static_cast<std::int32_t>(e.listed));
    used = static_cast<std::size_t>(at_ - fields.get());
  }

 private:
  void grow(std::size_t to) {
    std::unique_ptr<std::int32_t[]> more(new std::int32_t[to]);
    if (used) std::memcpy(more.get(), fields.get(), used * sizeof(std::int32_t));
    fields = std::move(more);
    room = to;
  }
  // Within the room made above.
  std::int32_t *at_ = nullptr;
  void put(std::int32_t v) { *at_++ = v; }
  void span(const unitc::Span &s) {
    put(s.begin.line); put(s.begin.column); put(s.end.line); put(s.end.column);
  }
  // The words of each unit as last told (a text's number, -1 for none): a
  // unit's words change only when the units in scope do, so most units
  // told are found here and kept once.
  std::vector<std::int32_t> unit_texts_;
  std::int32_t unit_words(int unit, std::string_view words) {
    if (unit < 0) return text(std::string(words));
    if (unit_texts_.size() <= static_cast<std::size_t>(unit)) unit_texts_.resize(static_cast<std::size_t>(unit) + 1, -1);
    std::int32_t &kept = unit_texts_[static_cast<std::size_t>(unit)];
    if (kept < 0 || texts[static_cast<std::size_t>(kept)] != words) kept = text(std::string(words));
    return kept;
  }
  std::int32_t text(std::string s) {
    texts.push_back(std::move(s));
    return static_cast<std::int32_t>(texts.size()) - 1;
  }
};
