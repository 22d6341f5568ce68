// The native engine: a compiled program translated into C, compiled by the
// system's C compiler into a shared object, loaded and run. Its RunResult
// is the interpreter's (unitc::run) in every respect: the final values, the
// runtime errors with their messages and places, the steps and the step
// limit, the depth and cell limits, memory running out.
//
// It needs a C compiler: $CC (split at spaces), else `cc`. Compiled objects
// are kept by a hash of their C text under $XDG_CACHE_HOME/unitc (else
// ~/.cache/unitc), so that the same program is compiled once.
#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "unitc/unitc.h"

namespace unitc {

// The C translation of a compiled program, as `unitc --emit=c` prints it:
// one function per procedure, the global cells in one array, each triple's
// number and line in a comment above its C. "" when the program is not
// runnable.
std::string emit_c(const Result &compiled);

struct NativeOptions {
  std::string compiler;   // the command; "" for $CC, else cc
  std::string cache_dir;  // "" for $XDG_CACHE_HOME/unitc, else $HOME/.cache/unitc
  // Added to the compiler's command line after -O2 (a sanitizer, say).
  std::vector<std::string> flags;
};

// The C compiler could not be run, failed, or its object could not be
// loaded. `what()` is one line.
struct NativeError : std::runtime_error {
  enum class Kind { no_compiler, compile_failed, load_failed };
  NativeError(Kind k, const std::string &message) : std::runtime_error(message), kind(k) {}
  Kind kind;
};

// Several compiled programs in one shared object: one C file, one run of
// the compiler. The Results must outlive the module.
class NativeModule {
 public:
  // Translates and compiles (or finds in the cache). Throws NativeError.
  NativeModule(const std::vector<const Result *> &programs, const NativeOptions &options = {});
  ~NativeModule();
  NativeModule(const NativeModule &) = delete;
  NativeModule &operator=(const NativeModule &) = delete;

  // Runs program k as unitc::run would run it. A program whose tables no
  // compiler makes (a caller's own), or that the options refuse, is left to
  // the interpreter, which gives the same result by definition.
  RunResult run(std::size_t k, const RunOptions &options = {}) const;
  // Whether program k runs as machine code (else as the interpreter).
  bool translated(std::size_t k) const;

  bool compiled_now() const;     // false when the object came from the cache
  double compile_seconds() const;  // the time the compiler took (0 from the cache)
  const std::string &c_text() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One program: translate, compile or find in the cache, load and run.
// Throws NativeError when the C compiler is missing or fails.
RunResult run_native(const Result &compiled, const RunOptions &options = {},
                     const NativeOptions &native = {});

}  // namespace unitc
