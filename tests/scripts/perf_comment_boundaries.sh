#!/usr/bin/env bash
# A comment is searched for its closing "*)" a whole buffer at a time, so
# every way the comment can be cut by the end of the text read so far must
# give the same listing: the "*" and the ")" of the close in different reads,
# a run of asterisks cut in the middle, "(*" itself cut, a NUL byte right
# before the cut, a ")" right after the "(*" at the start of a read, and a
# comment left open with its "*" as the last byte of the input; blanks in
# front of the comment and line feeds after it, which its match takes along.
#
# The source is read in blocks of 8192 bytes. Blanks in front of "program"
# move the comment across the ends of the first and second block, byte by
# byte; they are echoed first and change nothing else, so the listing must
# be the blanks followed by the listing of the source without them.
set -u
exec python3 - "$1" <<'PY'
import os
import subprocess
import sys
import tempfile

unitc = sys.argv[1]
BLOCK = 8192
HEAD = b"program p; begin "
shapes = [
    b"(* a *)",
    b"(**)",
    b"(*)*)",
    b"(* a ***)",
    b"(* ) * ) *)",
    b"(*(**)",
    b"(* a\0*)",
    b"(* a\0\0b *)",
    b"(*\n\n*)",
    b"  \t(* a *)\n\n\n",  # blanks before it and line feeds after it, taken along
    b"(* a *)\n \n(**)\n",
    b"(* " + b"x*" * 6000 + b"**)",  # spans two blocks itself
]
failures = 0


def listing(source):
    with tempfile.NamedTemporaryFile(suffix=".u", delete=False) as f:
        f.write(source)
    try:
        run = subprocess.run([unitc, f.name], stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
    finally:
        os.unlink(f.name)
    return run.returncode, run.stdout


def check(rest, why):
    """rest follows HEAD; the source is shifted so that each of the first
    and of the last dozen bytes of rest in turn is the last byte of a block."""
    global failures
    reference = listing(HEAD + rest)
    cuts = sorted(set(range(min(len(rest), 12) + 1)) | set(range(max(len(rest) - 12, 0), len(rest) + 1)))
    for block_end in (BLOCK, 2 * BLOCK):
        for k in cuts:
            blanks = block_end - len(HEAD) - k
            got = listing(b" " * blanks + HEAD + rest)
            want = (reference[0], b" " * blanks + reference[1])
            if got != want:
                failures += 1
                print(f"FAIL: {why} {rest[:20]!r}: with {k} of its bytes before the end "
                      f"of block {block_end // BLOCK}, the listing or the status differs")
                return


for shape in shapes:
    check(shape + b" end.\n", "closed comment")
check(b"(* a *", "open comment ending in its '*'")
check(b"(* a **", "open comment ending in two '*'")
check(b"(*", "open comment ending right after its (*")
sys.exit(1 if failures else 0)
PY
