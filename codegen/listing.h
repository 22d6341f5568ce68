// The code listing: the triples emitted since the last listing, printed
// under the source line during which they were emitted.
#pragma once
#include "codegen/code.h"
#include "listing/listing.h"

// Prints an empty line, then one line per triple from showStart to the
// last one emitted, and moves showStart past them; each of them not listed
// before is marked as listed under source line `line`.
void list_pending(CodeTable &t, Listing &out, int line);
inline void dumpcode(CodeTable &t, Listing &out, int line) {
  if (t.showStart == t.triple) out.chr('\n');  // nothing pending: the empty line only
  else list_pending(t, out, line);
}
