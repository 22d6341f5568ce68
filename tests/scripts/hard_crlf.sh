#!/usr/bin/env bash
# A source of CR LF lines compiles exactly as the same source with LF
# lines: each CR directly before an LF is dropped, also when the CR ends one
# block read and the LF begins the next, from a file and from a pipe alike.
# A CR anywhere else reaches the scanner and is a bad token.
set -u
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH=$here exec python3 - "$1" <<'PY'
import subprocess
import sys

from hard_run import check, finish, report, run, scratch_dir, write

unitc = sys.argv[1]
work = scratch_dir()

body = "".join("  x := x + %d;\n" % (i % 10) for i in range(1500))


def program(pad):
    # The padding comment shifts every line end by one byte more, so that
    # over the 16 paddings some CR falls on each position around the end of
    # the 8192-byte reads.
    return ("program p; (*" + "-" * pad + "*)\nvar x : number;\nbegin\n" + body +
            "  x := 1\nend.\n").encode()


for pad in range(16):
    lf = program(pad)
    crlf = lf.replace(b"\n", b"\r\n")
    expected = run([unitc, write(f"{work}/lf.u", lf)])
    check(expected.status == 0 and b"syntax error" not in expected.out,
          f"padding {pad}: the LF program does not compile")
    from_file = run([unitc, write(f"{work}/crlf.u", crlf)])
    check(from_file.status == 0 and from_file.out == expected.out,
          f"padding {pad}: CR LF file: status {from_file.status}, listing differs from the LF one")
    with open(f"{work}/crlf.u", "rb") as f:
        # Through a pipe (cat), not a file: reads may then end anywhere.
        cat = subprocess.Popen(["cat"], stdin=f, stdout=subprocess.PIPE)
        from_pipe = run([unitc], stdin=cat.stdout.fileno())
        cat.stdout.close()
        cat.wait()
    check(from_pipe.status == 0 and from_pipe.out == expected.out,
          f"padding {pad}: CR LF pipe: status {from_pipe.status}, listing differs from the LF one")
    if pad == 0:
        report("CR LF file, %d lines" % lf.count(b"\n"), from_file)

# A CR that is not followed by an LF is a bad token: a syntax error.
cases = [
    (b"program p;\rbegin\nend.\n", b"program p;\rsyntax error\n"),   # CR alone
    (b"program p;\r\r\nbegin\nend.\n", b"program p;\rsyntax error\n"),  # CR CR LF
    (b"program p;\nbegin\nend.\r", b"\n\rsyntax error\n"),           # CR after the full stop
]
for source, shows in cases:
    r = run([unitc, write(f"{work}/cr.u", source)])
    check(r.status == 1 and shows in r.out,
          f"{source!r}: status {r.status}, listing {r.out[:300]!r} lacks {shows!r}")

finish()
PY
