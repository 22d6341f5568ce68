// The translation of compiled triples into C: one C function per
// procedure (two for one with a quick way) and one for the main program,
// over the globals in one array.
// Private to the native engine.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "unitc/unitc.h"

namespace unitc::native {

// How a translated program stopped, as the C code leaves it in
// unitc_rt.fault (the prelude defines the same numbers).
enum Fault : int {
  FAULT_NONE = 0,
  FAULT_STEPS = 1,     // the step budget ran out before `triple`
  FAULT_ZERO = 2,      // "/" or "%" by zero
  FAULT_BOUNDS = 3,    // an index outside its array; the index is in unitc_rt.index
  FAULT_DEPTH = 4,     // too many calls nested
  FAULT_CELLS = 5,     // the frames would pass the cell limit
  FAULT_MEMORY = 6,    // no memory for a call's frame
  FAULT_MESSAGE = 7,   // a fixed runtime error, by triple (Translation::messages)
};

// The state that the C code and its host share. The prelude declares the
// same structure in C; the compiled object exports its size, which the
// host checks before running it.
extern "C" struct NativeRt {
  std::int32_t *g;            // the global cells M1.. (g[0] is M1)
  std::int64_t budget;        // steps left
  std::int64_t frame_limit;   // the cells that the frames of calls may take
  std::int64_t depth;         // calls active where the run stopped
  std::int64_t max_depth;
  std::int32_t *top;          // free memory for the local arrays of calls
  std::int32_t *end;
  std::int64_t block;         // the host's number of the block `top` lies in
  int (*grow)(NativeRt *rt, std::int64_t cells);  // a block of at least `cells`; 0 when none
  const char *stack_floor;    // calls stop (out of memory) when the stack comes down to here
  void *host;
  std::int32_t fault;
  std::int32_t triple;
  std::int32_t index;
};

// An array that a triple indexes, for the message of an index outside it.
struct ArrayAt {
  std::string name;
  std::int32_t low = 0;
  std::uint32_t size = 0;
};

struct Translation {
  // False for tables that no compiler makes (`why` says what): they are
  // left to the interpreter.
  bool ok = false;
  std::string why;
  std::string code;   // the functions, after the prelude
  std::string entry;  // the name of the function that runs the program
  std::int64_t global_cells = 0;
  // The cells the interpreter fixes before a run: globals, one per
  // distinct constant, one per value of the main program. A call's frame
  // may take what the cell limit leaves beyond them.
  std::int64_t fixed_cells = 0;
  // Bytes of C stack that one more nested call may take, at most (an
  // estimate with room to spare).
  std::int64_t stack_per_call = 0;
  std::map<int, std::string> messages;  // the fixed runtime errors, by triple
  std::map<int, ArrayAt> arrays;        // the array each "=[]" and "[]=" indexes
};

// The C text that every translation needs once, at the top of its file.
std::string prelude();

// Translates a compiled program; its functions' names start with `prefix`
// ("" for a file of its own). A program that is not runnable is not
// translated.
Translation translate(const Result &compiled, const std::string &prefix);

}  // namespace unitc::native
