#!/usr/bin/env bash
# Single tokens far larger than any buffer: a 1 MB identifier, a 10 MB run
# of digits and an unclosed comment of 50 MB. Each is read whole, echoed
# byte for byte and given its meaning (the name cut to 8 characters, the
# number taken modulo 2^32, the comment running to the end of the input),
# so the listing is exactly that of the same program with a short token.
# Time stays within a loose bound, and peak memory is about the size of the
# token (for the comment, a small constant: its text is not kept).
set -u
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH=$here exec python3 - "$1" <<'PY'
import os
import sys

from hard_run import MB, check, finish, measures_memory, report, run, sanitized, scratch_dir, write

unitc = sys.argv[1]
slow = sanitized(unitc)
work = scratch_dir()


def compile_pair(name, template, long, short, status):
    """Compiles the program with the long token and with the short one; the
    listings must agree once the token is replaced. Returns both results."""
    small = run([unitc, write(f"{work}/{name}_small.u", template.replace(b"@", short))])
    big_path = write(f"{work}/{name}.u", template.replace(b"@", long))
    big = run([unitc, big_path], limit=300 if slow else 60)
    os.unlink(big_path)
    report(name, big)
    check(big.status == status, f"{name}: exit status {big.status}, expected {status}")
    # Well under a second when built plainly; a token matched again at
    # every refill takes minutes.
    cpu_limit = 30 if slow else 10
    check(big.cpu <= cpu_limit, f"{name}: {big.cpu:.1f} s of CPU time, more than {cpu_limit} s")
    check(big.err == b"", f"{name}: standard error: {big.err[:200]!r}")
    check(small.status == status, f"{name} (short token): exit status {small.status}")
    check(big.out.count(long) == 1, f"{name}: the token is not echoed exactly once")
    return small, big


def check_memory(name, small, big, token_size):
    # The buffer doubles until the token fits, and only the pages that hold
    # text are touched; the sanitizers add shadow memory and keep freed
    # buffers in quarantine for a while.
    if not measures_memory():
        print(f"{name}: peak memory not measured (no /usr/bin/time)")
        return
    allowed = small.peak_kb + (4 * token_size + 64 * MB if slow else token_size * 3 // 2 + 8 * MB) // 1024
    check(big.peak_kb <= allowed,
          f"{name}: peak memory {big.peak_kb} KiB, more than {allowed} KiB")


# A 1 MB identifier is one name, cut to 8 characters (underscores and case
# do not count): the use with another long tail finds the declared entry.
ident = b"Long_Name" + b"x" * (MB - 9)
use = b"LONGNAMEy" + b"y" * (MB - 9)
template = b"program p;\nvar @ : number;\nbegin\n  % := 7\nend.\n"
small, big = compile_pair("1 MB identifier", template.replace(b"%", use), ident, b"Long_Namex", 0)
small2 = run([unitc, write(f"{work}/ident_small2.u",
                           template.replace(b"@", b"Long_Namex").replace(b"%", b"LONGNAMEyy"))])
check(big.out.replace(ident, b"Long_Namex").replace(use, b"LONGNAMEyy") == small2.out,
      "1 MB identifier: the listing differs from that of the same program with short names")
check(b"\tlongname\tVAR" in big.out, "1 MB identifier: no entry longname in the symbol table")
check(b"Error" not in big.out, "1 MB identifier: an error was reported")
check_memory("1 MB identifier", small, big, MB)

# A 10 MB digit run is one INTEGER whose value is taken modulo 2^32.
digits = (b"1234567890" * MB)[: 10 * MB]
value = 0
for k in range(0, len(digits), 4096):
    chunk = digits[k:k + 4096]
    value = (value * pow(10, len(chunk), 1 << 32) + int(chunk)) % (1 << 32)
if value >= 1 << 31:
    value -= 1 << 32
template = b"program p;\nconst c = @;\nbegin\nend.\n"
small, big = compile_pair("10 MB digit run", template, digits, b"7", 0)
expected = small.out.replace(b"Value=7", b"Value=%d" % value)
check(big.out.replace(digits, b"7") == expected,
      f"10 MB digit run: the listing differs from that of the same constant of value {value}")
check_memory("10 MB digit run", small, big, 10 * MB)

# An unclosed comment of 50 MB runs to the end of the input, which the main
# program then misses: one "syntax error", status 1.
text = b"~" * (50 * MB)
template = b"program p;\nbegin\n  (* @"
small, big = compile_pair("unclosed comment of 50 MB", template, text, b"~~", 1)
check(big.out.replace(text, b"~~") == small.out,
      "unclosed comment of 50 MB: the listing differs from that of a short unclosed comment")
check(small.out.endswith(b"~~syntax error\n"), "unclosed comment: no syntax error at the end")
check_memory("unclosed comment of 50 MB", small, big, 0)

# A token of more than 1 GiB grows the buffer past the point where doubling
# its capacity no longer fits an int; from there it grows by an eighth at a
# time. Too big for every run (a gigabyte of memory, 20 s): only with
# UNITC_HARD_HUGE=1 in the environment.
if os.environ.get("UNITC_HARD_HUGE") == "1":
    path = f"{work}/huge.u"
    with open(path, "wb") as f:
        f.write(b"program p;\nvar ")
        for _ in range(1100):
            f.write(b"a" * 1000000)
        f.write(b" : number;\nbegin\nend.\n")
    devnull = os.open(os.devnull, os.O_WRONLY)
    r = run([unitc, path], stdout=devnull, limit=1200)
    os.unlink(path)
    report("identifier of 1.1 GB", r)
    check(r.status == 0 and r.err == b"", f"identifier of 1.1 GB: status {r.status}, {r.err[:300]!r}")

finish()
PY
