#!/usr/bin/env bash
# sanitizer_flags.sh SOURCE_DIR: a tree configured with a sanitizer already
# in CMAKE_CXX_FLAGS (as distributions and users configure) leaves out the
# ThreadSanitizer test, whose -fsanitize=thread cannot be mixed with it;
# configured without one, it keeps it. Only configures: nothing is built.
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
for case in "with:-fsanitize=address,undefined" "without:-O1"; do
  name=${case%%:*}
  flags=${case#*:}
  if ! cmake -S "$source_dir" -B "$work/$name" -DUNITC_TESTS=ON -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS=$flags" >"$work/$name.log" 2>&1; then
    echo "FAIL: the configure $name a sanitizer in the flags failed:"
    tail -20 "$work/$name.log"
    fail=1
    continue
  fi
  targets=$(cmake --build "$work/$name" --target help)
  has=no
  grep -q unitc_threads_tsan <<<"$targets" && has=yes
  want=no
  [ "$name" = without ] && want=yes
  if [ "$has" != "$want" ]; then
    echo "FAIL: configured $name a sanitizer in CMAKE_CXX_FLAGS, the ThreadSanitizer test target is there: $has"
    fail=1
  fi
done
exit $fail
