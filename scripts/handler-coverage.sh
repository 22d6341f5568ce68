#!/usr/bin/env bash
# Which of the runner's handlers the tests run. Builds the counting build
# (UNITC_COUNT_HANDLERS) in build-count/, runs the tests there (all but the
# playground's and the packaging's, which run no handler of this build, and
# the ThreadSanitizer test, whose threads would race on the counts), and
# prints "N of M handlers ran", then each handler that never ran.
#
#   scripts/handler-coverage.sh [CTEST_REGEX]   only the tests that match
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${UNITC_COUNT_BUILD:-$root/build-count}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DUNITC_COUNT_HANDLERS=ON -DUNITC_TSAN_TEST=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
counts=$build/handler-counts.txt
rm -f "$counts"
select=(-E '^(web|install)\.|^run_threads_tsan$')
[ $# -gt 0 ] && select=(-R "$1")
UNITC_HANDLER_COUNTS=$counts ctest --test-dir "$build" -j2 "${select[@]}" >"$build/handler-ctest.log" ||
  { tail -20 "$build/handler-ctest.log"; exit 1; }
# Every process that ran the runner appended one line per handler.
awk '{ runs[$1] += $2 } END {
  total = 0; ran = 0
  for (h in runs) { total++; if (runs[h] > 0) ran++ }
  printf "%d of %d handlers ran\n", ran, total
  for (h in runs) if (runs[h] == 0) print "never: " h
}' "$counts" | sort -k2
