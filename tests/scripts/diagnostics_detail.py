"""The detailed messages of the structured outputs.

The listing prints a short message ("need subscript", "syntax error"); the
GNU lines of --diagnostics=gnu and the `detail` of each --json diagnostic say
more: the name at fault as it is spelled, both units of "unmatched units" (a
unit that an earlier error left unknown called so), and for a syntax error
the token found and the tokens the parser would have taken there. Both end
with the diagnostic's code, the GNU line as ` [code]`. A syntax
error at the end of the input stands just past the last token, or at the
`(*` of a comment left open. Usage: diagnostics_detail.py UNITC
"""
import json
import os
import sys
import tempfile

from clicheck import Checks

UNITC = sys.argv[1]
checks = Checks(UNITC)
failures, check = checks.failures, checks.check
run = checks.run

# (name, source, the GNU lines after "FILE:")
CASES = [
    ("units", b"program p;\n"
              b"units m, s;\n"
              b"var a : m; b : s; t : array [1..2] of number;\n"
              b"begin\n"
              b"  a := a + b;\n"
              b"  a := t + a;\n"
              b"  a := t\n"
              b"end.\n",
     ["5:10: warning: unmatched units: m and s [unmatched-units]",
      # t without its subscript leaves the operand's unit unknown; the
      # table entry that index would name holds the last name looked up.
      "6:8: error: need subscript 't' [missing-subscript]",
      "6:10: warning: unmatched units: an unknown unit and m [unmatched-units]",
      "7:8: error: need subscript 't' [missing-subscript]",
      "7:5: warning: unmatched units: m and an unknown unit [unmatched-units]"]),
    ("names", b"program p;\n"
              b"units m;\n"
              b"const c = d; e = m;\n"
              b"var Dist : number; dist_ : number;\n"
              b"  x : q.unit; y : Speed; z : c;\n"
              b"  a : array [1..x] of number;\n"
              b"procedure q(f);\n"
              b"var w : q.unit;\n"
              b"begin\n"
              b"end;\n"
              b"procedure X;\n"
              b"begin\n"
              b"end;\n"
              b"begin\n"
              b"  x[1] := 2;\n"
              b"  zz := 1;\n"
              b"  e := 1;\n"
              b"  q(x, a);\n"
              b"  x;\n"
              b"  for a := 1 to 2 do ;\n"
              b"  x := e[2] + y[1] + m + Nothing;\n"
              b"  a := 1;\n"
              b"  x := a\n"
              b"end.\n",
     ["3:11: error: undefined constant name 'd' [undefined-constant]",
      "3:18: error: must use constant 'm' [constant-required]",
      "4:20: error: Duplicate declaration 'dist_' [duplicate-declaration]",
      "5:7: error: undefined variable name 'q' [undefined-variable]",
      "5:19: error: undefined unit name 'Speed' [undefined-unit]",
      "5:30: error: must specify units 'c' [unit-required]",
      "6:17: error: array bound must be a constant 'x' [bound-not-constant]",
      "8:9: error: must specify units, not a procedure name 'q' [procedure-as-unit]",
      "11:11: error: procedure name must be unique 'X' [duplicate-procedure]",
      "15:3: error: cannot subscript 'x' [target-not-array]",
      "16:3: error: undefined variable on left side of := 'zz' [undefined-target]",
      "17:3: error: left side of assign must be variable or formal parameter 'e' [target-not-variable]",
      "18:8: error: argument must be simple variable 'a' [argument-not-variable]",
      "19:3: error: procedure name required 'x' [not-a-procedure]",
      "20:7: error: for counter must be simple variable 'a' [counter-not-variable]",
      "21:8: error: constant cannot have subscript 'e' [subscripted-constant]",
      "21:15: error: cannot have subscript 'y' [not-an-array]",
      "21:22: error: variable or constant required 'm' [not-a-value]",
      "21:26: error: variable or constant required 'Nothing' [not-a-value]",
      "22:3: error: need subscript 'a' [missing-subscript]",
      "23:8: error: need subscript 'a' [missing-subscript]"]),
    # A procedure's own unit m beside the program's m: each says whose.
    ("hidden unit", b"program p;\nunits m;\nvar g : m;\nprocedure q;\nunits m;\nvar l : m;\n"
                    b"begin\n  g := l + g\nend;\nbegin\nend.\n",
     ["8:10: warning: unmatched units: m of q and m of the program [unmatched-units]"]),
    ("call", b"program p;\nvar a, b : number;\nprocedure q(f, g);\nbegin\nend;\n"
             b"begin\n  q(a + b)\nend.\n",
     ["7:7: error: syntax error: unexpected '+', expecting ',' or ')' [syntax-error]"]),
    ("integer", b"program 5;\nbegin\nend.\n",
     ["1:9: error: syntax error: unexpected integer 5, expecting identifier [syntax-error]"]),
    ("operand", b"program p;\nvar x : number;\nbegin\n  x := (1 + )\nend.\n",
     ["4:13: error: syntax error: unexpected ')', expecting integer, identifier, '(' or '{' [syntax-error]"]),
    ("character", b"program p;\nbegin\n  (* one *) ; $\nend.\n",
     ["3:15: error: syntax error: unexpected character '$', expecting 'end' or ';' [syntax-error]"]),
    ("byte", b"program p;\nbegin\n  \x01\nend.\n",
     ["3:3: error: syntax error: unexpected byte 0x01, expecting 'end' or ';' [syntax-error]"]),
    # The end of the input: just past the last token, not on it.
    ("no final period", b"program p;\nbegin\nend\n\n",
     ["3:4: error: syntax error: unexpected end of input, expecting '.' [syntax-error]"]),
    ("comment left open", b"program p;\nbegin\nend (* never\nclosed *",
     ["3:5: error: syntax error: unexpected end of input, expecting '.' [syntax-error]"]),
    ("empty", b"",
     ["1:1: error: syntax error: unexpected end of input, expecting 'program' [syntax-error]"]),
]

# The spans of the JSON for the end of the input: (line, column, end line, end column).
END_SPANS = {"no final period": (3, 4, 3, 4), "comment left open": (3, 5, 3, 7), "empty": (1, 1, 1, 1)}


tmp = tempfile.mkdtemp()
for name, source, lines in CASES:
    path = os.path.join(tmp, name.replace(" ", "_") + ".u")
    with open(path, "wb") as f:
        f.write(source)
    status, listing, err = run([path])
    check(name + ": the plain command writes no standard error", err, b"")
    _, out, err = run(["--diagnostics=gnu", path])
    check(name + ": the listing stays the plain one", out, listing)
    check(name + ": GNU lines", err.decode().splitlines(), [path + ":" + line for line in lines])

    _, out, _ = run(["--json", path])
    doc = json.loads(out)
    check(name + ": JSON listing", doc["listing"].encode("latin-1", "replace"),
          listing.decode("latin-1").encode("latin-1"))
    details = ["%d:%d: %s: %s [%s]" % (d["span"]["line"], d["span"]["column"],
                                       "warning" if d["kind"] == "warning" else "error", d["detail"], d["code"])
               for d in doc["diagnostics"]]
    check(name + ": JSON details", details, lines)
    # `message` stays the listing's text, which the detail extends.
    for d in doc["diagnostics"]:
        if not d["detail"].startswith(d["message"]) or d["message"] not in listing.decode("latin-1"):
            failures.append(name + ": JSON message")
            print("FAIL %s: message %r, detail %r" % (name, d["message"], d["detail"]))
    if name in END_SPANS:
        s = doc["diagnostics"][-1]["span"]
        check(name + ": JSON span", (s["line"], s["column"], s["end_line"], s["end_column"]),
              END_SPANS[name])

print("%d cases, %d failed" % (len(CASES), len(failures)))
sys.exit(1 if failures else 0)
