#!/usr/bin/env bash
# Usage: run_golden.sh UNITC CASE.u [STEM]
# Compiles CASE.u and compares standard output with STEM.expected and the
# exit status with STEM.status (STEM is CASE by default). On a difference,
# shows it and fails.
set -u
unitc=$1
source=$2
stem=${3:-${source%.u}}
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
