#!/usr/bin/env bash
# Nesting 20000 deep: parentheses, compound statements and if statements.
# The parser's stacks grow up to 10000 entries; deeper than that it reports
# "memory exhausted" right behind the echo of the token that overflowed and
# stops with status 2, at once and in little memory. Nesting that fits
# (thousands of levels) compiles normally.
set -u
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH=$here exec python3 - "$1" <<'PY'
import sys

from hard_run import check, finish, measures_memory, report, run, scratch_dir, write

unitc = sys.argv[1]
work = scratch_dir()

head = b"program p;\nvar x : number;\nbegin\n"
cases = [
    # name, body of the given depth, a depth that fits (each level of an if
    # statement takes three stack entries: IF, condition and THEN)
    ("parentheses", lambda n: b"x := " + b"(" * n + b"1" + b")" * n, 4000),
    ("compound statements", lambda n: b"begin " * n + b"end " * n, 4000),
    ("if statements", lambda n: b"if x < 1 then " * n + b"x := 1", 3000),
]
for name, body, fits in cases:
    for depth, status in ((fits, 0), (20000, 2)):
        label = f"{name} {depth} deep"
        r = run([unitc, write(f"{work}/nest.u", head + body(depth) + b"\nend.\n")], limit=60)
        report(label, r)
        check(r.status == status, f"{label}: exit status {r.status}, expected {status}")
        check(r.err == b"", f"{label}: standard error: {r.err[:200]!r}")
        if status == 2:
            check(r.out.endswith(b"memory exhausted\n"),
                  f"{label}: the listing does not end with \"memory exhausted\"")
            check(b"success" not in r.out, f"{label}: reported success")
        else:
            check(b"\n success \n" in r.out and b"syntax error" not in r.out,
                  f"{label}: not compiled to its end")
        if measures_memory():
            check(r.peak_kb < 64 * 1024, f"{label}: peak memory {r.peak_kb} KiB")

finish()
PY
