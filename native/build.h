// Turning C text into a loaded shared object: the system's C compiler, and
// the cache of what it made. Private to the native engine.
#pragma once
#include <string>

#include "unitc/native.h"

namespace unitc::native {

struct Built {
  void *handle = nullptr;  // from dlopen
  std::string path;        // the shared object
  bool compiled_now = false;
  double seconds = 0;      // the compiler's time, when it ran
};

// Compiles `c_text` with the compiler of `options` at -O2 as a shared
// object, or finds it in the cache, and loads it. Throws NativeError.
Built build(const std::string &c_text, const NativeOptions &options);

}  // namespace unitc::native
