#!/usr/bin/env bash
# break_usage.sh UNITC: --break is a usage error (status 64, nothing on
# standard output) without --run or with a value that is not a line number.
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'program p;\nvar x : number;\nbegin\n  x := 1\nend.\n' >"$work/p.u"
hint="Usage: unitc [OPTION]... [FILE]
Try 'unitc --help' for more information."
fail=0
# arguments | the first line of standard error
while IFS='|' read -r args first; do
  # shellcheck disable=SC2086
  "$unitc" $args "$work/p.u" >"$work/out" 2>"$work/err"
  status=$?
  expected="$first
$hint"
  if [ "$status" != 64 ] || [ -s "$work/out" ] || [ "$(cat "$work/err")" != "$expected" ]; then
    echo "FAIL: unitc $args: status $status, standard error:"; cat "$work/err"; fail=1
  fi
done <<'CASES'
--break=4|unitc: --break goes with --run
--json --break=4|unitc: --break goes with --run
--run --break=0|unitc: invalid value '0' for --break: a whole number from 1 is needed
--run --break=4x|unitc: invalid value '4x' for --break: a whole number from 1 is needed
--run --break=-4|unitc: invalid value '-4' for --break: a whole number from 1 is needed
CASES
exit $fail
