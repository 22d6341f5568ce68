// The parser once more, handing over its state between tokens and able to
// start from given stacks (see compiler/checkpoints.h): run only for a
// compilation that keeps checkpoints or resumes from one.
#define UNITC_RESUMABLE_PARSER 1
#include "grammar.cpp"
