// The compilation's events as a flat array of 32-bit integers, the form in
// which the playground reads them: set as CompileOptions::record, the
// record is written by the compiler directly, without the call through
// CompileObserver that each event costs otherwise. Each event is its kind
// followed by the fields its kind has, in this order (the listing's written
// bytes last in every one):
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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "unitc/unitc.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace unitc {

struct EventRecord final : CompileObserver {
  // The events: the first `used` numbers of `fields`. Room is made ahead
  // and left unwritten, so that memory never used costs nothing.
  struct Free {
    void operator()(std::int32_t *p) const { std::free(p); }
  };
  std::unique_ptr<std::int32_t[], Free> fields;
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
    std::int32_t *at = fields.get() + used;
    *at++ = static_cast<std::int32_t>(e.kind);
    // The events of every step stay here; those that make texts, rare,
    // are written out of line, so that this needs few registers.
    switch (e.kind) {
      case EventKind::token: *at++ = e.symbol; at = span(at, e.span); break;
      case EventKind::shift: *at++ = e.state; *at++ = e.to; break;
      case EventKind::reduce:
        if (rules[static_cast<size_t>(e.rule)].empty()) keep_rule(e);
        *at++ = e.rule; *at++ = e.state; *at++ = e.to; at = span(at, e.span);
        break;
      case EventKind::emit:
        *at++ = e.triple; *at++ = static_cast<std::int32_t>(e.code->opcode);
        *at++ = e.code->first.prefix; *at++ = e.code->first.value;
        *at++ = e.code->second.prefix; *at++ = e.code->second.value;
        at = span(at, e.span);
        break;
      case EventKind::patch: *at++ = e.triple; *at++ = e.operand; *at++ = e.value; break;
      case EventKind::scope_open:
      case EventKind::scope_close:
      case EventKind::end: *at++ = e.value; break;
      case EventKind::symbols_listed: break;
      case EventKind::syntax_error: *at++ = e.state; *at++ = e.symbol; *at++ = e.value; at = span(at, e.span); break;
      case EventKind::pop: *at++ = e.state; *at++ = e.symbol; at = span(at, e.span); break;
      case EventKind::discard:
      case EventKind::put_back: *at++ = e.symbol; at = span(at, e.span); break;
      case EventKind::resume: *at++ = e.state; *at++ = e.to; at = span(at, e.span); break;
      case EventKind::enter:
      case EventKind::complete:
      case EventKind::diagnostic:
      case EventKind::unit: at = with_texts(at, e); break;
    }
    *at++ = static_cast<std::int32_t>(e.listed);
    used = static_cast<std::size_t>(at - fields.get());
  }

 private:
  // The record is written once from start to end, tens of megabytes for a
  // large program: in pages of 2 MB where the system has them, so that the
  // kernel sets up one page where it would set up 512.
  [[gnu::noinline]] void grow(std::size_t to) {
    std::size_t bytes = to * sizeof(std::int32_t);
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
    bytes = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    std::unique_ptr<std::int32_t[], Free> more(static_cast<std::int32_t *>(std::aligned_alloc(HUGE_PAGE, bytes)));
    if (more) madvise(more.get(), bytes, MADV_HUGEPAGE);
#else
    std::unique_ptr<std::int32_t[], Free> more(static_cast<std::int32_t *>(std::malloc(bytes)));
#endif
    if (!more) throw std::bad_alloc();
    if (used) std::memcpy(more.get(), fields.get(), used * sizeof(std::int32_t));
    fields = std::move(more);
    room = bytes / sizeof(std::int32_t);
  }
  static std::int32_t *span(std::int32_t *at, const unitc::Span &s) {
    at[0] = s.begin.line; at[1] = s.begin.column; at[2] = s.end.line; at[3] = s.end.column;
    return at + 4;
  }
  [[gnu::noinline]] void keep_rule(const unitc::CompileEvent &e) { rules[static_cast<size_t>(e.rule)] = e.text; }
  [[gnu::noinline]] std::int32_t *with_texts(std::int32_t *at, const unitc::CompileEvent &e) {
    using unitc::EventKind;
    switch (e.kind) {
      case EventKind::diagnostic:
        *at++ = e.value; *at++ = static_cast<std::int32_t>(e.diagnostic->kind); *at++ = text(e.diagnostic->detail);
        return span(at, e.span);
      case EventKind::unit:
        *at++ = e.value; *at++ = unit_words(e.value, e.text);
        return span(at, e.span);
      default:  // enter, complete
        *at++ = e.entry->index; *at++ = static_cast<std::int32_t>(e.entry->kind); *at++ = e.entry->nesting;
        *at++ = e.entry->unit; *at++ = e.entry->data[0]; *at++ = e.entry->data[1]; *at++ = e.entry->data[2];
        *at++ = text(std::string(e.entry->name) + '\n' + std::string(e.entry->normalized));
        return span(at, e.span);
    }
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

}  // namespace unitc
