#!/usr/bin/env bash
# Usage: fuzz/gather-seeds.sh DIR
# Fills DIR with the fuzzer's seed corpus: every source program of the
# golden tests, the command-line tests of running, and the examples.
set -eu
dir=${1:?usage: gather-seeds.sh DIR}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
for f in "$top"/tests/golden/*.u "$top"/tests/run/cli/*.u "$top"/examples/*.u; do
  [ -f "$f" ] || continue
  base=$(basename "$(dirname "$f")")_$(basename "$f")
  cp "$f" "$dir/$base"
done
echo "$(ls "$dir" | wc -l) seeds in $dir"
