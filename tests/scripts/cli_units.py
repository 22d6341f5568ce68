"""--units=dimensional with each way of using the command (the listing,
--diagnostics=gnu, --json, --run), and --units=standard, which is the
default byte for byte. Usage: cli_units.py UNITC
"""
import json
import os
import re
import sys
import tempfile

from clicheck import Checks

UNITC = sys.argv[1]
EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "derived.u")
checks = Checks(UNITC)
failures, check = checks.failures, checks.check
run = checks.run

# An inverted speed, a product assigned to a length, a length plus a count,
# and a comparison of a length with a time; a malformed pragma.
PROGRAM = (b"program p;\n"
           b"units m, s, mps;\n"
           b"(*$units mps = m/s; s = *)\n"
           b"var d : m; t : s; v : mps; i : number;\n"
           b"begin\n"
           b"  v := t / d;\n"
           b"  d := d * d;\n"
           b"  d := d + i;\n"
           b"  if d > t then i := 1\n"
           b"end.\n")


tmp = tempfile.mkdtemp()
program = os.path.join(tmp, "p.u")
with open(program, "wb") as f:
    f.write(PROGRAM)

# The standard mode is the default, to the byte, in every way of running.
for mode in ([], ["--json"], ["--run"], ["--diagnostics=gnu"]):
    check("--units=standard %s" % mode, run(["--units=standard"] + mode + [program]), run(mode + [program]))

# GNU lines: the detailed messages, each at its place; warnings only, so
# the status stays 0.
status, listing, err = run(["--units=dimensional", "--diagnostics=gnu", program])
check("gnu status", status, 0)
check("gnu lines", err.decode().replace(program, "P").splitlines(), [
    "P:3:25: warning: units pragma: expected a unit name or 1, found the end of the pragma [pragma-malformed]",
    "P:6:5: warning: unmatched units: mps (m/s) and s/m [unmatched-units]",
    "P:7:5: warning: unmatched units: m and m^2 [unmatched-units]",
    "P:8:10: warning: unmatched units: m and number [unmatched-units]",
    "P:9:8: warning: unmatched units: m and s [unmatched-units]",
])
# The listing prints the short message at each of those places, the code
# unchanged: it differs from the standard listing only by those lines.
plain = run([program])[1].decode()
dims = run(["--units=dimensional", program])[1].decode()
check("listing warnings", dims.count("\nWarning: unmatched units\n"), 4)
check("listing pragma warning", dims.count("\nWarning: units pragma: malformed definition\n"), 1)
check("listing otherwise the same",
      re.sub(r"\nWarning: [^\n]*\n", "", dims), re.sub(r"\nWarning: [^\n]*\n", "", plain))

# JSON: the mode, the detail, and each expression's base units with
# their exponents.
doc = json.loads(run(["--units=dimensional", "--json", program])[1])
check("json mode", doc["units"], "dimensional")
check("json details", [d["detail"] for d in doc["diagnostics"]][1],
      "unmatched units: mps (m/s) and s/m")
check("json units", [(x["unit"], [(p["unit"], p["exponent"]) for p in x["dimension"]])
                     for x in doc["analysis"]["expressions"]],
      [("s/m", [("m", -1), ("s", 1)]), ("m^2", [("m", 2)]), ("m", [("m", 1)])])
check("json in the standard mode", "units" in json.loads(run(["--json", program])[1]), False)

# The example of derived units: warnings in the standard mode, none in the
# dimensional one, and the same values either way.
check("example, standard mode", run(["--diagnostics=gnu", EXAMPLE])[2].count(b": warning: unmatched units"), 5)
check("example, dimensional mode", run(["--units=dimensional", "--diagnostics=gnu", EXAMPLE])[2], b"")
check("example runs alike", run(["--units=dimensional", "--run", EXAMPLE])[:2], run(["--run", EXAMPLE])[:2])

# Usage: an unknown mode is refused with the usage hint; --help names the option.
status, out, err = run(["--units=metric", program])
check("unknown mode", (status, out, b"'metric'" in err and err.endswith(b"Try 'unitc --help' for more information.\n")),
      (64, b"", True))
check("help", b"--units=MODE" in run(["--help"])[1], True)

sys.exit(1 if failures else 0)
