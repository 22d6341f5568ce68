#!/usr/bin/env bash
# Builds unitc with its tests and runs them all twice: as built for use
# (in build/), and built with AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-sanitize/), where any report of either fails the run. The two
# build directories may be given as UNITC_BUILD and UNITC_SANITIZE_BUILD.
#
# Both halves always run, whatever the first one gave; the last lines say
# how each went, and the status is 0 only when both passed.
set -u
cd "$(dirname "$0")/.."
bash scripts/ensure-tools.sh test || exit 1
jobs=$(nproc)
build=${UNITC_BUILD:-build}
sbuild=${UNITC_SANITIZE_BUILD:-build-sanitize}

# Configures, builds and tests one half in the folder $1 with the cache
# settings that follow; on failure, `why` says which step failed. The tests
# are asked for by name because scripts/example.sh configures build/
# without them.
why=""
run_half() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DUNITC_TESTS=ON "$@" >/dev/null || { why="configuring failed"; return 1; }
  cmake --build "$dir" -j "$jobs" || { why="building failed"; return 1; }
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" || { why="tests failed (listed above)"; return 1; }
}

echo "== The tests on the normal build ($build)"
normal=passed
run_half "$build" -DCMAKE_BUILD_TYPE=Release || normal="FAILED: $why"

echo "== The same tests with AddressSanitizer and UndefinedBehaviorSanitizer ($sbuild)"
# A report ends the process with status 86, which no test expects. The
# address sanitizer's reports (leaks included) also go to files, so that
# one is seen even where a test does not look at the status of a run.
mkdir -p "$sbuild"
reports=$(cd "$sbuild" && pwd)/reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:exitcode=86:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
sanitized=passed
why=""
run_half "$sbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUNITC_SANITIZE=ON || sanitized="FAILED: $why"
if [ -n "$(ls -A "$reports")" ]; then
  echo "Sanitizer reports:"
  for f in "$reports"/*; do
    echo "--- $f"
    cat "$f"
  done
  sanitized="FAILED: ${why:+$why, }sanitizer reports (above, and in $reports)"
fi

echo "== Summary"
echo "normal build ($build): $normal"
echo "sanitized build ($sbuild): $sanitized"
[ "$normal" = passed ] && [ "$sanitized" = passed ]
