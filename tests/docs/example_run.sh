#!/usr/bin/env bash
# Usage: example_run.sh UNITC EXAMPLE.u EXAMPLE.values [OPTION]...
# Runs the example with `unitc --run` (and the options given) and compares
# standard output with its expected final values, one line per global
# variable; standard error may hold the compiler's warnings and nothing
# else. An empty values file marks a program with errors: it must be
# refused (status 1, nothing on standard output, its errors on standard
# error). Skips (77) while this build of unitc cannot run programs.
set -u
unitc=$1
source=$2
values=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A build without the runner either rejects --run as a usage error (64), or
# takes it for the name of a file that cannot be opened and lists the
# program read from standard input (the probe is given there too).
printf 'program probe;\nvar x : number;\nbegin\n  x := 1\nend.\n' >"$work/probe.u"
"$unitc" --run "$work/probe.u" <"$work/probe.u" >"$work/probe.out" 2>"$work/probe.err"
probe=$?
if [ $probe = 64 ] || grep -qi 'usage\|unrecognized\|invalid option' "$work/probe.err" ||
  grep -q 'SYMBOL TABLE' "$work/probe.out"; then
  echo "SKIP: this unitc cannot run programs yet (unitc --run gave status $probe)"
  exit 77
fi

"$unitc" --run "$@" "$source" </dev/null >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ -s "$values" ]; then
  if [ $status != 0 ]; then
    echo "FAIL: unitc --run $(basename "$source"): status $status, expected 0"
    failed=1
  fi
  if ! cmp -s "$values" "$work/out"; then
    echo "FAIL: final values differ from $(basename "$values") (- expected, + actual):"
    diff -u "$values" "$work/out" | tail -n +3
    failed=1
  fi
  if grep -qv "^$source:[0-9]*:[0-9]*: warning: " "$work/err"; then
    echo "FAIL: unexpected standard error:"
    grep -v "^$source:[0-9]*:[0-9]*: warning: " "$work/err" | head -20
    failed=1
  fi
else
  if [ $status != 1 ] || [ -s "$work/out" ] || ! grep -q ': error: ' "$work/err"; then
    echo "FAIL: a program with errors must be refused: status $status (expected 1)," \
      "$(wc -c <"$work/out") bytes on standard output (expected none), standard error:"
    head -20 "$work/err"
    failed=1
  fi
fi
[ $failed = 0 ] && echo "unitc --run $(basename "$source"): as expected"
exit $failed
