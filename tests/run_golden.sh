#!/usr/bin/env bash
# Usage: run_golden.sh UNITC CASE.u
# Compiles CASE.u and compares standard output with CASE.expected and the
# exit status with CASE.status. On a difference, shows it and fails.
set -u
unitc=$1
source=$2
stem=${source%.u}
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT

"$unitc" "$source" >"$actual" </dev/null
status=$?
expected_status=$(cat "$stem.status")
ok=1
if ! cmp -s "$stem.expected" "$actual"; then
  echo "output differs from $stem.expected:"
  diff <(od -c "$stem.expected") <(od -c "$actual") | head -40
  ok=0
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  ok=0
fi
[ $ok = 1 ]
