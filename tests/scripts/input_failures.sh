#!/usr/bin/env bash
# A source that cannot be read stops the compiler: one line on standard
# error, "input in flex scanner failed", and exit status 2. Standard output
# keeps only what was listed before the failed read (here nothing).
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expect_read_failure() {  # name, then the command's exit status
  local name=$1 status=$2
  [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
  printf 'input in flex scanner failed\n' | cmp -s - "$work/err" ||
    fail "$name: standard error is \"$(cat "$work/err")\""
  [ -s "$work/out" ] && fail "$name: standard output is \"$(cat "$work/out")\", expected nothing"
}

mkdir "$work/dir"

"$unitc" <"$work/dir" >"$work/out" 2>"$work/err"
expect_read_failure "a directory on standard input" $?

# A directory can be opened for reading, so it is taken as the source file.
"$unitc" "$work/dir" </dev/null >"$work/out" 2>"$work/err"
expect_read_failure "a directory as the argument" $?

"$unitc" <&- >"$work/out" 2>"$work/err"
expect_read_failure "standard input closed" $?

exit $failed
