#!/usr/bin/env bash
# check_run.sh UNITC NAME: runs `UNITC --run [options from NAME.args] NAME.u`
# in this directory and compares its standard output, standard error and exit
# status with NAME.stdout, NAME.stderr and NAME.status.
set -u
unitc=$1
name=$2
args=()
[ -f "$name.args" ] && read -r -a args < "$name.args"
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$unitc" --run "${args[@]}" "$name.u" >"$out" 2>"$err"
status=$?
fail=0
if ! cmp -s "$out" "$name.stdout"; then
  echo "standard output differs:"; diff "$name.stdout" "$out" | head -40; fail=1
fi
if ! cmp -s "$err" "$name.stderr"; then
  echo "standard error differs:"; diff "$name.stderr" "$err" | head -40; fail=1
fi
if [ "$status" != "$(cat "$name.status")" ]; then
  echo "exit status $status, expected $(cat "$name.status")"; fail=1
fi
exit $fail
