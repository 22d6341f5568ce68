#!/usr/bin/env bash
# Compile time grows linearly with the input: ten times the input takes
# about ten times as long, for a program of many statements (which
# overflows the code table) and for single huge tokens (a digit run, an
# identifier, a comment). The check is loose, since the machine may be
# busy: at most 25 times as long, the small run timed twice and taken at
# its slowest. Time in n squared would be 100 times.
set -u
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH=$here exec python3 - "$1" <<'PY'
import os
import sys

from hard_run import MB, check, finish, report, run, sanitized, scratch_dir, write

unitc = sys.argv[1]
slow = sanitized(unitc)
work = scratch_dir()
devnull = os.open(os.devnull, os.O_WRONLY)


def statements(size):
    line = b"x := x + 1;\n"
    return b"program p;\nvar x : number;\nbegin\n" + line * (size // len(line)) + b"x := 1\nend.\n"


cases = [
    ("statements", statements),
    ("digit run", lambda size: b"program p;\nconst c = " + b"9" * size + b";\nbegin\nend.\n"),
    ("identifier", lambda size: b"program p;\nvar " + b"v" * size + b" : number;\nbegin\nend.\n"),
    ("comment", lambda size: b"program p;\nbegin\n(*" + b"*" * size + b"*)\nend.\n"),
]
for name, make in cases:
    times = {}
    for size in (MB, 10 * MB):
        path = write(f"{work}/linear.u", make(size))
        runs = [run([unitc, path], stdout=devnull, limit=600) for _ in range(2 if size == MB else 1)]
        report(f"{name}, {size // MB} MB", min(runs, key=lambda r: r.cpu))
        for r in runs:
            check(r.status == 0 and r.err == b"", f"{name}, {size // MB} MB: status {r.status}, {r.err[:200]!r}")
        times[size] = [r.cpu for r in runs]
    small, big = max(times[MB]), min(times[10 * MB])
    # Below half a second the run is too short to time reliably; a cost in
    # n squared would be far above it.
    if big >= 0.5:
        check(big <= 25 * max(small, 0.01),
              f"{name}: 10 MB took {big:.2f} s of CPU time, 1 MB {small:.2f} s")

finish()
PY
