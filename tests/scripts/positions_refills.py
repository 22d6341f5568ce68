"""Diagnostic positions after a 200 KB comment full of line feeds, which the
scanner reads through many buffer refills, with LF and with CR LF line ends
(a CR before an LF is dropped and counts for no column). Each use of the
undeclared name `zz` must be reported at its own line and byte column.
Usage: positions_refills.py UNITC
"""
import json
import random
import subprocess
import sys
import tempfile

UNITC = sys.argv[1]
rng = random.Random(5)
comment = "".join(rng.choice("ab *(\n)") for _ in range(200000)).replace("*)", "* )")
SOURCE = ("program p;\nvar y : number;\nbegin\n(* " + comment + " *) y := zz;\n" +
          "  \t\t\ty := 1 + zz;\n(* x\n*) y:=zz\nend.\n")

expected = []
for number, line in enumerate(SOURCE.split("\n"), start=1):
    column = line.find("zz")
    while column >= 0:
        expected.append((number, column + 1))
        column = line.find("zz", column + 1)

failed = 0
for name, text in [("LF", SOURCE), ("CR LF", SOURCE.replace("\n", "\r\n"))]:
    with tempfile.NamedTemporaryFile("w", suffix=".u", newline="") as f:
        f.write(text)
        f.flush()
        doc = json.loads(subprocess.run([UNITC, "--json", f.name], capture_output=True).stdout)
    got = [(d["span"]["line"], d["span"]["column"]) for d in doc["diagnostics"]
           if d["message"] == "variable or constant required"]
    if got != expected:
        failed += 1
        print("FAIL %s: positions %s, expected %s" % (name, got, expected))
print("%d passed, %d failed" % (2 - failed, failed))
sys.exit(1 if failed else 0)
