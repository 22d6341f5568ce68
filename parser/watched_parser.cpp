// The parser once more, with the watcher's points (see parser/watch.h):
// run only for a compilation whose events an observer asked for.
#define UNITC_WATCHED_PARSER 1
#include "grammar.cpp"
