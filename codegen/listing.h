// The code listing: the triples emitted since the last listing, printed
// under the source line during which they were emitted.
#pragma once

struct Compilation;

// Prints an empty line, then one line per triple from showStart to the
// last one emitted, and moves showStart past them.
void dumpcode(Compilation &c);
