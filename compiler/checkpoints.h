// Checkpoints: the state of a compilation between two tokens, kept every
// few kilobytes of source, so that a compilation of the same text with some
// text inserted can start at the last checkpoint before the insertions and
// stop at the first one after them where its state is the original's again.
//
// The state between two tokens is small: the parser's stacks, the scanner's
// position, the symbol table, the code table and what the declaration
// actions remember. Nothing else that a compilation holds decides what it
// reports later: the listing and the code's lines and spans go only into the
// results, and the scanner reads no further than one byte past a token
// before it returns it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compiler/compilation.h"

// One checkpoint.
struct Snapshot {
  // The scanner's position (see Scanner): its line, the offset of the next
  // byte it reads and that of its line's first byte.
  int line = 1;
  std::int64_t offset = 0;
  std::int64_t line_start = 0;
  // The parser's stacks, bottom first, and its error-recovery count.
  ParserStacks parser;
  // The spellings of the identifiers on the value stack, by stack entry:
  // a resumed compilation keeps them in its own scanner.
  std::vector<std::pair<std::size_t, std::string>> spellings;
  SymbolTable symbols;
  CodeTable code;
  Declarations decl;  // without the procedures kept for the results
  // The diagnostics reported so far, in all and by code.
  std::size_t reported = 0;
  std::vector<long> by_code;
};

namespace unitc {

class Checkpoints {
 public:
  std::vector<Snapshot> snapshots;  // in the order of the source; none in the dimensional mode
};

}  // namespace unitc

// Where the places of the original text go in the edited one: each
// insertion moves what follows it.
class PlaceMap {
 public:
  explicit PlaceMap(const std::vector<unitc::Insertion> &insertions);
  // A place where something begins moves when it lies at an insertion or
  // after it; one where something ends (just past it) only when after.
  unitc::Position begin(unitc::Position p) const { return moved(p, true); }
  unitc::Position end(unitc::Position p) const { return moved(p, false); }
  unitc::Span span(unitc::Span s) const { return {begin(s.begin), end(s.end)}; }

 private:
  struct Shape {
    unitc::Position at;
    int line_feeds;
    int length;  // of the text after its last line feed (all of it without one)
  };
  std::vector<Shape> shapes_;
  unitc::Position moved(unitc::Position p, bool at_moves) const;
};

// A compilation keeping checkpoints, or compiling an edited text from one.
struct Resumption {
  // Keeping: into `kept`, one at the first token and then one every
  // `spacing` bytes of source at least.
  unitc::Checkpoints *kept = nullptr;
  std::int64_t spacing = 0;
  // Resuming: the checkpoint started from; the original's checkpoints after
  // the insertions, from `next` on, with the scanner offsets where the
  // edited compilation meets them (theirs and `shift` more); the places
  // moved.
  const Snapshot *start = nullptr;
  const unitc::Checkpoints *original = nullptr;
  std::size_t next = 0;
  std::int64_t shift = 0;
  const PlaceMap *places = nullptr;
  // Past this scanner offset it gives up (GaveUp) at the next checkpoint
  // where it has not met the original's state.
  std::int64_t give_up_after = INT64_MAX;
  // The stacks it starts from: the checkpoint's, its identifiers' spellings
  // kept by the edited compilation's scanner.
  ParserStacks resumed;
};

// Thrown when the edited compilation's state is the original's at
// checkpoint `index`.
struct Converged {
  std::size_t index;
};
// Thrown when the edited compilation has read past `give_up_after`.
struct GaveUp {};

// Counts the compilation's diagnostics by code from here on.
void count_diagnostics_by_code(Compilation &c);
// Keeps checkpoints in `r.kept` while `c` compiles, and counts its
// diagnostics by code.
void keep_checkpoints(Compilation &c, Resumption &r);
