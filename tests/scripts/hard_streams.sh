#!/usr/bin/env bash
# Bad streams. A source that cannot be read (a directory, as the argument
# or as standard input; standard input closed): "input in flex scanner
# failed" on standard error and status 2. A listing that cannot be written
# (standard output on a full device, closed, or a pipe whose reader has
# gone): one line on standard error naming the failure and status 3, never
# a success; with SIGPIPE at its default the pipe's writer is simply ended.
# Either way the compiler stops at once.
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# The checks write to descriptor 3, this script's own output, since each
# command under test has its standard output redirected.
exec 3>&1
fail() { echo "FAIL: $*" >&3; failed=1; }

mkdir "$work/dir"
printf 'program p;\nvar x : number;\nbegin\n  x := 2 + x\nend.\n' >"$work/small.u"
{
  printf 'program p;\nvar x : number;\nbegin\n'
  for ((i = 0; i < 1000; i++)); do printf 'x := x + x;\n'; done
} >"$work/chunk"
{ for ((i = 0; i < 100; i++)); do cat "$work/chunk"; done; printf 'x := 1\nend.\n'; } >"$work/big.u"
"$unitc" "$work/small.u" >"$work/small.expected" 2>&1 </dev/null || fail "small.u does not compile"

# run NAME EXPECTED_STATUS EXPECTED_STDERR_PATTERN COMMAND...: runs the
# command (with a time limit) and checks its status and that standard error
# is exactly one line matching the pattern.
run() {
  local name=$1 want=$2 pattern=$3
  shift 3
  local start end status lines
  start=$(date +%s%N)
  timeout 60 "$@" 2>"$work/err" 3>&-
  status=$?
  end=$(date +%s%N)
  printf '%-48s status %d, %d ms wall\n' "$name" "$status" $(((end - start) / 1000000)) >&3
  [ "$status" = "$want" ] || fail "$name: exit status $status, expected $want"
  lines=$(wc -l <"$work/err")
  [ "$lines" = 1 ] || fail "$name: $lines lines on standard error, expected 1: $(head -c 300 "$work/err")"
  grep -qE "$pattern" "$work/err" || fail "$name: standard error is not /$pattern/: $(head -c 300 "$work/err")"
}

# ---- Unreadable sources ----
read_failed='^input in flex scanner failed$'
run "directory as the argument" 2 "$read_failed" "$unitc" "$work/dir" >"$work/out" </dev/null
[ -s "$work/out" ] && fail "directory as the argument: something was listed"
run "directory as standard input" 2 "$read_failed" "$unitc" >"$work/out" <"$work/dir"
[ -s "$work/out" ] && fail "directory as standard input: something was listed"
run "standard input closed" 2 "$read_failed" "$unitc" >"$work/out" <&-
[ -s "$work/out" ] && fail "standard input closed: something was listed"
run "missing file, standard input closed" 2 "$read_failed" "$unitc" "$work/none.u" >"$work/out" <&-

# A closed standard input does not matter when the source is a file.
"$unitc" "$work/small.u" >"$work/out" 2>&1 <&-
status=$?
[ "$status" = 0 ] || fail "file with standard input closed: exit status $status"
cmp -s "$work/out" "$work/small.expected" || fail "file with standard input closed: listing differs"

# ---- Unwritable listings ----
cannot_write='^unitc: cannot write the listing to standard output: '
if [ -w /dev/full ]; then
  # The small listing is written at the end of the run, the big one on the way.
  run "small listing to /dev/full" 3 "$cannot_write.*space" "$unitc" "$work/small.u" >/dev/full
  run "big listing to /dev/full" 3 "$cannot_write.*space" "$unitc" "$work/big.u" >/dev/full
else
  echo "no /dev/full: not tested"
fi
# With standard output closed, the source file gets descriptor 1 (read only).
run "small listing, standard output closed" 3 "$cannot_write" "$unitc" "$work/small.u" >&-
run "big listing, standard output closed" 3 "$cannot_write" "$unitc" "$work/big.u" >&-
run "source on standard input, output closed" 3 "$cannot_write" "$unitc" <"$work/small.u" >&-

# ---- A reader that stops early ----
# With SIGPIPE at its default, the compiler is ended by it as soon as it
# writes into the closed pipe.
start=$(date +%s%N)
first=$(timeout 60 bash -c 'trap - PIPE; "$1" "$2" | head -1' _ "$unitc" "$work/big.u")
status=$?
ms=$((($(date +%s%N) - start) / 1000000))
printf '%-48s status %d, %d ms wall\n' "unitc big.u | head -1" "$status" "$ms"
[ "$first" = "program p;" ] || fail "unitc big.u | head -1: printed '$first'"
[ "$status" = 0 ] || fail "unitc big.u | head -1: did not end (status $status)"
[ "$ms" -lt 10000 ] || fail "unitc big.u | head -1: took $ms ms"
# With SIGPIPE ignored, the failed write ends the run with status 3.
timeout 60 bash -c 'trap "" PIPE; "$1" "$2" 2>"$3"; echo $? >"$4"' _ \
  "$unitc" "$work/big.u" "$work/err" "$work/status" | head -1 >/dev/null
status=$(cat "$work/status" 2>/dev/null)
[ "$status" = 3 ] || fail "SIGPIPE ignored, reader gone: exit status '$status', expected 3"
grep -qE "${cannot_write}Broken pipe$" "$work/err" && [ "$(wc -l <"$work/err")" = 1 ] ||
  fail "SIGPIPE ignored, reader gone: standard error is: $(head -c 300 "$work/err")"

exit $failed
