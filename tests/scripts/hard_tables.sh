#!/usr/bin/env bash
# Programs far beyond the fixed tables: 100000 statements (the code table
# holds 299 triples), 1000 variable declarations and 1000 procedures (the
# symbol table holds 248 declared names). The compilation goes on to the
# end of the program; every request beyond a table is reported, one fatal
# report per request, so the listing grows by the same number of bytes for
# every further statement; memory does not grow with the program.
set -u
here=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH=$here exec python3 - "$1" <<'PY'
import sys

from hard_run import check, finish, measures_memory, report, run, sanitized, scratch_dir, write

unitc = sys.argv[1]
slow = sanitized(unitc)
work = scratch_dir()

CODE_FULL = b"\nFatal Error: code table is too large\n\n"
SYMTAB_FULL = b"\nFatal Error: Symbol table overflow\n"


def compile_text(name, text, status=0):
    r = run([unitc, write(f"{work}/{name}.u", text)], limit=300 if slow else 60)
    report(name, r)
    check(r.status == status, f"{name}: exit status {r.status}, expected {status}")
    check(r.err == b"", f"{name}: standard error: {r.err[:200]!r}")
    check(b"\n success \n" in r.out, f"{name}: the program was not read to its end")
    return r


# ---- 100000 statements: code table overflow ----
statement = b"x := x + x;\n"  # two triples: "+" and ":="


def statements(n):
    return b"program p;\nvar x : number;\nbegin\n" + statement * n + b"x := 1\nend.\n"


sizes = (1000, 50000, 100000)
runs = [compile_text(f"{n} statements", statements(n)) for n in sizes]
for n, r in zip(sizes, runs):
    # 2 triples per statement, then "CON 1", ":=" and the final "RET":
    # everything after the 299th is refused with its own report.
    requests = 2 * n + 3
    check(r.out.count(CODE_FULL) == requests - 299,
          f"{n} statements: {r.out.count(CODE_FULL)} reports of the full code table, "
          f"expected {requests - 299}")
    check(b"\n 299: " in r.out and b"\n 300: " not in r.out,
          f"{n} statements: the listing does not end at triple 299")
# Each further statement adds its echo, its line's empty listing and two
# fatal reports, each followed by an empty listing of pending triples.
per_statement = len(statement) + 1 + 2 * (len(CODE_FULL) + 1)
for (n1, r1), (n2, r2) in zip(zip(sizes, runs), zip(sizes[1:], runs[1:])):
    grown = len(r2.out) - len(r1.out)
    check(grown == (n2 - n1) * per_statement,
          f"{n1} to {n2} statements: the listing grew by {grown} bytes, "
          f"expected {(n2 - n1) * per_statement}")
if measures_memory():
    check(runs[-1].peak_kb <= runs[0].peak_kb + 8192,
          f"100000 statements: peak memory {runs[-1].peak_kb} KiB, "
          f"with 1000 statements {runs[0].peak_kb} KiB")

# ---- 1000 declarations: symbol table overflow ----
names = [b"v%d" % i for i in range(1, 1001)]
text = (b"program p;\nvar " + b";\n    ".join(n + b" : number" for n in names) +
        b";\nbegin\n  v1 := 1; v248 := 2; v249 := 3\nend.\n")
r = compile_text("1000 declarations", text)
# "number" is entry 1; v1 to v248 take entries 2 to 249, the last one.
check(r.out.count(SYMTAB_FULL) == 1000 - 248,
      f"1000 declarations: {r.out.count(SYMTAB_FULL)} overflow reports, expected 752")
check(b"\n249: \t    v248\tVAR" in r.out and b"\n250: " not in r.out,
      "1000 declarations: the symbol table listing does not end with v248 as entry 249")
check(r.out.count(b"\nError: undefined variable on left side of :=\n") == 1,
      "1000 declarations: v249 was not reported as undefined (exactly once)")

# ---- 1000 procedures: both tables overflow ----
procs = b"".join(b"procedure q%d(f);\nbegin\nend;\n" % i for i in range(1, 1001))
r = compile_text("1000 procedures", b"program p;\n" + procs + b"begin\n  q1; q248\nend.\n")
# q1 to q248 are entered (entries 2 to 249); while a procedure is compiled
# its formal f takes the next entry and is dropped at its end. So the
# formal of q248 finds the table full, and so do q249 to q1000 and their
# formals. Each procedure ends with a "RET": 1000 of them, two calls of two
# triples each and the final "RET", of which 299 fit.
check(r.out.count(SYMTAB_FULL) == 1 + 2 * 752,
      f"1000 procedures: {r.out.count(SYMTAB_FULL)} symbol table overflow reports, expected 1505")
check(r.out.count(CODE_FULL) == 1000 + 4 + 1 - 299,
      f"1000 procedures: {r.out.count(CODE_FULL)} code table reports, expected 706")
check(r.out.count(b"\nSYMBOL TABLE") == 1001,
      "1000 procedures: not one symbol table listing per procedure and one for the main program")
check(b"Error: procedure name required" not in r.out,
      "1000 procedures: a call of an entered procedure was refused")

finish()
PY
