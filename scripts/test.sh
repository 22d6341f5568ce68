#!/usr/bin/env bash
# Builds unitc with its tests and runs them all twice: as built for use
# (in build/), and built with AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-sanitize/), where any report of either fails the run. The two
# build directories may be given as UNITC_BUILD and UNITC_SANITIZE_BUILD.
set -eu
cd "$(dirname "$0")/.."
UNITC_NEED_TEST_TOOLS=1 bash scripts/ensure-tools.sh
jobs=$(nproc)
build=${UNITC_BUILD:-build}
sbuild=${UNITC_SANITIZE_BUILD:-build-sanitize}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== The same tests with AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake -S . -B "$sbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUNITC_SANITIZE=ON >/dev/null
cmake --build "$sbuild" -j "$jobs"
# A report ends the process with status 86, which no test expects. The
# address sanitizer's reports (leaks included) also go to files, so that
# one is seen even where a test does not look at the status of a run.
reports=$(cd "$sbuild" && pwd)/reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:exitcode=86:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
status=0
ctest --test-dir "$sbuild" --output-on-failure -j "$jobs" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  echo "Sanitizer reports:"
  for f in "$reports"/*; do
    echo "--- $f"
    cat "$f"
  done
  status=1
fi
[ "$status" = 0 ] && echo "Sanitized tests passed, no sanitizer reports."
exit "$status"
