#!/usr/bin/env bash
# Binary garbage as the source: a megabyte of random bytes, one of NUL
# bytes, and random bytes after a valid program start. Every byte is a
# token or part of one (a NUL is data, not the end of the input), the
# listing echoes every byte of the input in order (a CR before an LF
# excepted), syntax errors are reported and the parser gives up at the end
# of the input with status 1, in bounded time and memory.
set -u
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH=$here exec python3 - "$1" <<'PY'
import random
import sys

from hard_run import MB, check, finish, measures_memory, report, run, sanitized, scratch_dir, write

unitc = sys.argv[1]
slow = sanitized(unitc)
work = scratch_dir()


def echoed_in_order(source, listing):
    """Whether the bytes of the source, with each CR before an LF dropped,
    appear in the listing in order (the listing adds its own text between
    them)."""
    want = source.replace(b"\r\n", b"\n")
    at = 0
    for i, b in enumerate(want):
        at = listing.find(bytes([b]), at)
        if at < 0:
            print("byte %d of the source (%r) is missing from the listing" % (i, bytes([b])))
            return False
        at += 1
    return True


rng = random.Random(7)
cases = [
    ("1 MB of random bytes", rng.randbytes(MB)),
    ("1 MB of NUL bytes", bytes(MB)),
    ("program start, then random bytes", b"program p;\nvar x : number;\nbegin\n" + rng.randbytes(MB)),
]
for name, source in cases:
    r = run([unitc, write(f"{work}/bytes.u", source)], limit=300 if slow else 60)
    report(name, r)
    check(r.status == 1, f"{name}: exit status {r.status}, expected 1")
    check(r.err == b"", f"{name}: standard error: {r.err[:200]!r}")
    check(b"syntax error" in r.out, f"{name}: no syntax error reported")
    check(echoed_in_order(source, r.out), f"{name}: the listing does not echo the whole input")
    check(r.cpu <= (60 if slow else 10), f"{name}: {r.cpu:.1f} s of CPU time")
    if measures_memory():
        check(r.peak_kb <= (128 if slow else 16) * 1024, f"{name}: peak memory {r.peak_kb} KiB")

finish()
PY
