#!/usr/bin/env bash
# Usage: run_trace.sh UNITC CASE.u
# Compiles CASE.u with --trace-compile: standard error must equal
# CASE.trace, and standard output and the exit status must be those of the
# plain compilation. On a difference, shows it and fails.
set -u
unitc=$1
source=$2
stem=${source%.u}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$unitc" --trace-compile "$source" >"$dir/listing" 2>"$dir/trace" </dev/null
traced_status=$?
"$unitc" "$source" >"$dir/plain" 2>"$dir/plain-err" </dev/null
status=$?
ok=1
if ! cmp -s "$stem.trace" "$dir/trace"; then
  echo "trace differs from $stem.trace:"
  diff "$stem.trace" "$dir/trace" | head -40
  ok=0
fi
if ! cmp -s "$dir/plain" "$dir/listing"; then
  echo "the listing changed under --trace-compile"
  ok=0
fi
if [ "$traced_status" != "$status" ]; then
  echo "exit status $traced_status under --trace-compile, $status without"
  ok=0
fi
[ $ok = 1 ]
