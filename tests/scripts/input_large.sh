#!/usr/bin/env bash
# Whole programs with lines far longer than the input buffer: a variable
# named by 20000 characters and a comment of 45000 bytes with line feeds and
# NUL bytes in it. Both are read whole and echoed byte for byte, the name is
# cut to 8 characters, and the program compiles. The same source with CR LF
# line ends, piped through standard input, gives the very same listing.
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
name = "Very_long" + "_name_with_digits_0123456789" * 800
name = name[:20000]
comment = "(*" + ("a comment line with * and (* and a NUL \0 byte\n" * 1000)[:45000] + "*)"
head = "program big;\nvar " + name + " : number;\n" + comment + "\n"
source = head + "begin\n  verylong := 7\nend.\n"
open(f"{work}/big.u", "wb").write(source.encode("latin-1"))
open(f"{work}/big_crlf.u", "wb").write(source.replace("\n", "\r\n").encode("latin-1"))
# What the listing starts with: each line echoed and listed after its line
# end (no code is generated before "begin"); the line feeds inside the
# comment list nothing.
lines = ["program big;\n", "var " + name + " : number;\n", comment + "\n"]
open(f"{work}/head.expected", "wb").write("".join(l + "\n" for l in lines).encode("latin-1"))
PY

"$unitc" "$work/big.u" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "big.u: exit status $status, expected 0"
[ -s "$work/err" ] && fail "big.u: standard error: $(head -c 200 "$work/err")"
size=$(stat -c %s "$work/head.expected")
head -c "$size" "$work/out" | cmp -s "$work/head.expected" - ||
  fail "big.u: the listing does not begin with the source's echo"
printf '\tverylong\tVAR ' >"$work/entry"
grep -qF -f "$work/entry" "$work/out" || fail "big.u: the symbol table has no entry verylong"

cat "$work/big_crlf.u" | "$unitc" >"$work/out_crlf" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "big_crlf.u on standard input: exit status $status, expected 0"
cmp -s "$work/out" "$work/out_crlf" ||
  fail "big_crlf.u on standard input: listing differs from that of big.u"

exit $failed
