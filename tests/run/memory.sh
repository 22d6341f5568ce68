#!/usr/bin/env bash
# memory.sh UNITC: `unitc --run` when memory runs out, under a limit on the
# process's address space: the cells of a large --max-cells that cannot be
# had, and frames that recursion keeps growing. Each ends with a line on
# standard error and status 5, never an abort. AddressSanitizer cannot start
# under such a limit, so a sanitized build skips (status 77).
set -u
unitc=$1
if grep -q __asan_init "$unitc"; then
  echo "SKIP: a sanitized build cannot run under ulimit -v"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache  # the native engine's compiled objects
fail=0

cat > "$work/cells.u" <<'PROGRAM'
program cells;
var a : array [1..2000000000] of number;
begin
  a[1] := 1
end.
PROGRAM
cat > "$work/frames.u" <<'PROGRAM'
program frames;
var depth : number;
procedure down;
var room : array [1..1000] of number;
begin
  depth := depth + 1; room[1] := depth; down
end;
begin
  down
end.
PROGRAM

# check NAME EXPECTED-STDERR-PATTERN: runs NAME.u with a 400 MB address space
# (with the native engine too when $engine says so).
engine=
check() {
  local name=$1 pattern=$2 status
  (ulimit -v 400000 && exec "$unitc" --run $engine --max-cells=2000000000 "$work/$name.u") \
    >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" != 5 ]; then
    echo "FAIL $name: status $status, expected 5"; fail=1
  fi
  if ! grep -Eq "$pattern" "$work/err" || [ "$(wc -l <"$work/err")" != 1 ]; then
    echo "FAIL $name: standard error is not the one line expected:"; cat "$work/err"; fail=1
  fi
}
engines=("")
command -v "${CC:-cc}" >/dev/null && engines+=(--native)
for engine in "${engines[@]}"; do
  check cells '^.*/cells\.u: run stopped: memory ran out before the run could start: its 2000000001 cells could not be allocated$'
  check frames '^.*/frames\.u:6:41: stopped: memory ran out for the frame of a call at depth [0-9]+ \(triple [0-9]+\)$'
  # The values of the moment are still written.
  if ! grep -Eq '^depth = [0-9]+$' "$work/out"; then
    echo "FAIL frames $engine: no final value of depth:"; head -c 300 "$work/out"; fail=1
  fi
done
exit $fail
