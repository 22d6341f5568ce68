#!/usr/bin/env bash
# Where the compiler takes its source from, and what it leaves on standard
# error: the file named first, or else standard input (also when the file
# cannot be opened, without a word); further arguments are ignored; nothing
# is ever written to standard error in a normal run (no command interpreter
# is started at the end either); the exit status is the parser's.
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

printf 'program p;\nvar x : number;\nbegin\n  x := 2 + x\nend.\n' >"$work/good.u"
printf 'program q;\nbegin\nend\n' >"$work/stops.u"   # no full stop: the parser gives up
printf 'program other;\nbegin\nend.\n' >"$work/other.u"

"$unitc" "$work/good.u" </dev/null >"$work/reference" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "good.u as argument: exit status $status, expected 0"
[ -s "$work/reference" ] || fail "good.u as argument: no listing"
[ -s "$work/err" ] && fail "good.u as argument: standard error: $(cat "$work/err")"

# case name | command line run with $work/good.u on standard input
cases=(
  "standard input without argument|"
  "argument naming no file|$work/missing.u"
  "argument naming an empty path|"
  "two files: only the first counts|$work/good.u $work/other.u"
  "many arguments: only the first counts|$work/good.u $work/stops.u extra -x"
  "a missing file first, then a real one: standard input is read|$work/missing.u $work/other.u"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  args=${c#*|}
  if [ "$name" = "argument naming an empty path" ]; then
    "$unitc" "" <"$work/good.u" >"$work/out" 2>"$work/err"
  else
    # shellcheck disable=SC2086  # the arguments are split on purpose
    "$unitc" $args <"$work/good.u" >"$work/out" 2>"$work/err"
  fi
  status=$?
  [ "$status" = 0 ] || fail "$name: exit status $status, expected 0"
  cmp -s "$work/reference" "$work/out" || fail "$name: listing differs from that of good.u"
  [ -s "$work/err" ] && fail "$name: standard error: $(cat "$work/err")"
done

# The parser's verdict is the exit status; the listing still goes to
# standard output only.
"$unitc" "$work/stops.u" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "stops.u: exit status $status, expected 1"
grep -q 'syntax error' "$work/out" || fail "stops.u: no \"syntax error\" on standard output"
[ -s "$work/err" ] && fail "stops.u: standard error: $(cat "$work/err")"

# A last line without its line feed is still read; only the scanner's
# listing after that line end (an echoed line feed and an empty line) is
# missing from the end.
printf 'program p;\nvar x : number;\nbegin\n  x := 2 + x\nend.' >"$work/noeol.u"
"$unitc" "$work/noeol.u" </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "no final line feed: exit status $status, expected 0"
{ cat "$work/out"; printf '\n\n'; } | cmp -s "$work/reference" - ||
  fail "no final line feed: listing is not that of good.u without its last two line feeds"

exit $failed
