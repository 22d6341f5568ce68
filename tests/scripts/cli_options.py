"""The command line: options, usage errors, --diagnostics=gnu, --json, and
the notice for a file that cannot be opened while a terminal is standard
input. Usage: cli_options.py UNITC
"""
import json
import os
import pty
import select
import subprocess
import sys
import tempfile
import time

from clicheck import Checks

UNITC = sys.argv[1]
checks = Checks(UNITC)
failures, check = checks.failures, checks.check


def run(args, stdin=b""):
    return checks.run(args, stdin)


# A program with a syntax error the parser recovers from, an error in a
# declaration and one in an expression, and a warning.
FAULTY = (b"program 5;\n"
          b"var x : m; y : number;\n"
          b"begin\n"
          b"  y := 7 / z;\n"
          b"  x = y +\n"
          b"  3\n"
          b"end.\n")
CLEAN = b"program p;\nvar x : number;\nbegin\n  x := 2 + x\nend.\n"
WARNED = b"program w;\nvar x : number;\nbegin\n  x = 2\nend.\n"


tmp = tempfile.mkdtemp()
faulty = os.path.join(tmp, "faulty.u")
clean = os.path.join(tmp, "clean.u")
with open(faulty, "wb") as f:
    f.write(FAULTY)
with open(clean, "wb") as f:
    f.write(CLEAN)
warned = os.path.join(tmp, "warned.u")
with open(warned, "wb") as f:
    f.write(WARNED)
missing = os.path.join(tmp, "missing.u")
NOT_OPENED = ("unitc: cannot open %s: No such file or directory\n" % missing).encode()


def late(option):
    """The one line that an option written after the file draws."""
    return ("unitc: warning: %s after the file name is ignored; options go before it: "
            "unitc [OPTION]... FILE\n" % option).encode()

plain_status, plain_listing, plain_err = run([faulty])
check("plain run writes nothing on standard error", plain_err, b"")
stdin_listing = run([], CLEAN)[1]
USAGE = b"Usage: unitc [OPTION]... [FILE]\nTry 'unitc --help' for more information.\n"

# (arguments, standard input, expected status, expected stdout or None,
#  expected stderr or a predicate on it)
CASES = [
    (["--help"], b"", 0, None, b""),
    (["-h"], b"", 0, None, b""),
    (["--version"], b"", 0, b"unitc 1.0.0\n", b""),
    (["-V"], b"", 0, b"unitc 1.0.0\n", b""),
    (["--bogus", clean], b"", 64, b"", lambda e: e.endswith(USAGE) and b"bogus" in e),
    (["-x"], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--max-steps=abc", "--run", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--run", "--max-steps=0", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--run", "--max-cells"], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--diagnostics=xml", clean], b"", 64, b"", lambda e: b"xml" in e and e.endswith(USAGE)),
    (["--json=yes", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--trace", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--json", "--run", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
    # --trace-compile only with the listing: its lines would mix with a run's
    # output or a JSON document's consumers.
    (["--trace-compile", "--run", clean], b"", 64, b"", lambda e: b"--trace-compile" in e and e.endswith(USAGE)),
    (["--trace-compile", "--json", clean], b"", 64, b"", lambda e: b"--trace-compile" in e and e.endswith(USAGE)),
    (["--trace-compile", clean], b"", 0, run([clean])[1], lambda e: e.startswith(b"enter 1 number") and e.endswith(b"end: input accepted\n")),
    # "--" ends the options: "-h" is then a file name, which cannot be
    # opened, so the program comes from standard input.
    (["--", "-h"], CLEAN, 0, stdin_listing, b""),
    # After the file, arguments are ignored as they always were; the first
    # option of unitc among them (before a "--") is pointed out.
    ([clean, "--bogus", "more"], b"", 0, run([clean])[1], b""),
    ([clean, "--run"], b"", 0, run([clean])[1], late("--run")),
    ([faulty, "x", "--json", "-r"], b"", plain_status, plain_listing, late("--json")),
    ([clean, "--max-st=5", "--trace"], b"", 0, run([clean])[1], late("--max-st=5")),
    ([clean, "-rV"], b"", 0, run([clean])[1], late("-rV")),
    ([clean, "--runs", "-x", "-", "--"], b"", 0, run([clean])[1], b""),
    ([clean, "--", "--run"], b"", 0, run([clean])[1], b""),
    (["--", clean, "--run"], b"", 0, run([clean])[1], b""),
    (["--run", clean, "--trace"], b"", 0, b"x = 2\n", late("--trace")),
    # A file that cannot be opened: standard input for the listing alone,
    # an error for the modes that tools use.
    ([missing], CLEAN, 0, stdin_listing, b""),
    (["--run", missing], CLEAN, 2, b"", NOT_OPENED),
    (["--json", missing], CLEAN, 2, b"", NOT_OPENED),
    (["--diagnostics=gnu", missing], CLEAN, 2, b"", NOT_OPENED),
    # --diagnostics=gnu: status 1 when an error was reported, not for a
    # warning alone, nor does it change the JSON's own status. The lines
    # give the detailed messages.
    (["--diagnostics=gnu", warned], b"", 0, run([warned])[1],
     (warned + ":4:5: warning: = used where := was expected [equals-for-assign]\n").encode()),
    (["--diagnostics=gnu", faulty], b"", 1, plain_listing,
     (faulty + ":1:9: error: syntax error: unexpected integer 5, expecting identifier [syntax-error]\n" +
      faulty + ":2:9: error: undefined unit name 'm' [undefined-unit]\n" +
      faulty + ":4:12: error: variable or constant required 'z' [not-a-value]\n" +
      faulty + ":5:5: warning: = used where := was expected [equals-for-assign]\n").encode()),
    (["--diagnostics=gnu"], FAULTY, 1, plain_listing,
     lambda e: e.startswith(b"<stdin>:1:9: error: syntax error: unexpected integer 5, "
                            b"expecting identifier [syntax-error]\n<stdin>:2:9: ")),
    # --lsp is a mode of its own: a file or another mode with it is refused,
    # whatever the order.
    (["--lsp", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--lsp", "--json"], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--run", "--lsp"], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--lsp", "--run"], b"", 64, b"", lambda e: e.endswith(USAGE)),
    # --check: exactly the lines --diagnostics=gnu gives, on standard output,
    # and no listing; the same status.
    (["--check", faulty], b"", 1, run(["--diagnostics=gnu", faulty])[2], b""),
    (["--check", warned], b"", 0, run(["--diagnostics=gnu", warned])[2], b""),
    (["--check", clean], b"", 0, b"", b""),
    (["--check"], FAULTY, 1, run(["--diagnostics=gnu"], FAULTY)[2], b""),
    (["--check", missing], CLEAN, 2, b"", NOT_OPENED),
    (["--check", "--json", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
    (["--run", "--check", clean], b"", 64, b"", lambda e: e.endswith(USAGE)),
]
for args, stdin, status, out, err in CASES:
    got_status, got_out, got_err = run(args, stdin)
    name = " ".join(os.path.basename(a) for a in args) or "(none)"
    check(name + ": status", got_status, status)
    if out is not None:
        check(name + ": stdout", got_out, out)
    if callable(err):
        if not err(got_err):
            failures.append(name + ": stderr")
            print("FAIL %s: stderr %r" % (name, got_err))
    else:
        check(name + ": stderr", got_err, err)

# Standard output that takes nothing (a full disk): the command says so and
# exits 3; a run still says how it ended.
DIVIDE = b"program d;\nvar x : number;\nbegin\n  x := 1 / 0\nend.\n"
LOOP = b"program l;\nvar x : number;\nbegin\n  while x = x do x := x + 1\nend.\n"
FULL = b"unitc: cannot write to standard output: No space left on device\n"
divide = os.path.join(tmp, "divide.u")
loop = os.path.join(tmp, "loop.u")
for path, text in ((divide, DIVIDE), (loop, LOOP)):
    with open(path, "wb") as f:
        f.write(text)
FULL_CASES = [
    (["--help"], FULL),
    (["--version"], FULL),
    (["--run", clean], FULL),
    (["--run", divide], FULL + divide.encode() + b":4:8: runtime error: division by zero (triple 3)\n"),
    (["--run", "--max-steps=10", loop],
     FULL + loop.encode() + b":4:9: stopped: step limit reached after 10 steps (triple 1)\n"),
]
for args, err in FULL_CASES:
    name = "into /dev/full: " + " ".join(os.path.basename(a) for a in args)
    with open("/dev/full", "wb") as full:
        p = subprocess.run([UNITC] + args, stdout=full, stderr=subprocess.PIPE)
    check(name + ": status", p.returncode, 3)
    check(name + ": stderr", p.stderr, err)

# The help names every option.
help_text = run(["--help"])[1].decode()
for option in ["--run", "--trace", "--max-steps=N", "--max-cells=N", "--json", "--diagnostics=gnu", "--check",
               "--help", "--version", "-r,", "-h,", "-V,"]:
    if option not in help_text:
        failures.append("help lacks " + option)
        print("FAIL: --help does not mention " + option)

# --json: one document holding everything, the listing byte for byte.
status, out, err = run(["--json", faulty])
doc = json.loads(out)
check("json status", (status, doc["status"]), (plain_status, plain_status))
check("plain status of the faulty program", plain_status, 0)
status, out, err = run(["--json", "--diagnostics=gnu", faulty])
check("json with gnu diagnostics: status", (status, json.loads(out)["status"]), (1, plain_status))
check("json listing", doc["listing"].encode(), plain_listing)
check("json failure", doc["failure"], None)
check("json runnable", doc["runnable"], False)
check("json diagnostics", [(d["kind"], d["message"], d["span"]["line"], d["span"]["column"])
                           for d in doc["diagnostics"]],
      [("syntax error", "syntax error", 1, 9), ("error", "undefined unit name", 2, 9),
       ("error", "variable or constant required", 4, 12),
       ("warning", "= used where := was expected", 5, 5)])
# Every triple in the listing's final table, in order, with its operands.
table = plain_listing.decode().split(" success \n")[1].strip("\n").split("\n\n")[-1].split("\n")
rows = ["%4d: %-8s %s%-3d %s%-3d" % (t["triple"], t["opcode"], t["first"]["prefix"],
                                     t["first"]["value"], t["second"]["prefix"],
                                     t["second"]["value"]) for t in doc["code"]]
check("json code equals the listed table", rows, table)
check("json globals", [(g["name"], g["kind"], g["unit"], g["base"]) for g in doc["globals"]],
      [("number", "unit", "number", 0), ("x", "variable", "number", 1), ("y", "variable", "number", 2)])
doc = json.loads(run(["--json", clean])[1])
check("json clean", (doc["runnable"], doc["main_entry"], len(doc["code"])), (True, 1, 4))

# A file that cannot be opened while standard input is a terminal: one
# line says so before the compiler waits for the program.
try:
    pid, fd = pty.fork()
except OSError as e:
    pid, fd = None, None
    print("SKIP terminal notice: no pseudo-terminal can be opened here (%s)" % e)
if pid is None:
    pass
elif pid == 0:
    os.execv(UNITC, [UNITC, missing])
else:
    # The child's standard error is the terminal too: read until the
    # notice, then end the input.
    seen = b""
    deadline = time.time() + 20
    while b"standard input" not in seen and time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            try:
                seen += os.read(fd, 4096)
            except OSError:
                break
    os.write(fd, b"\x04")
    os.waitpid(pid, 0)
    want = ("unitc: cannot open %s: No such file or directory; reading the program from "
            "standard input" % missing).encode()
    if want not in seen:
        failures.append("terminal notice")
        print("FAIL: terminal notice not seen; got %r" % seen)

print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
