#!/usr/bin/env bash
# command.sh UNITC SOURCE_DIR: `unitc --run --native` and `unitc --emit=c`
# as a user runs them.
#  - every program of tests/run/cli (but those run with --trace or --break,
#    which stay with the interpreter) gives byte for byte the standard
#    output, standard error and status that --run gives, and so does every
#    example;
#  - the C of examples/procedures.u is the golden file procedures.c;
#  - the first run compiles (said with --verbose), the second finds the
#    object in the cache, which holds it alone (no temporary left);
#  - without a C compiler, one line on standard error and status 64;
#  - the options that do not go with --native are usage errors.
# Skips (77) where no C compiler can be run.
set -u
unitc=$(realpath "$1")
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
fail=0
command -v "${CC:-cc}" >/dev/null || { echo "SKIP: no C compiler"; exit 77; }

# compare NAME ARGS...: --run with and without --native, in the current folder.
compare() {
  local name=$1; shift
  "$unitc" --run "$@" >"$work/i.out" 2>"$work/i.err"; local si=$?
  "$unitc" --run --native "$@" >"$work/n.out" 2>"$work/n.err"; local sn=$?
  if ! cmp -s "$work/i.out" "$work/n.out" || ! cmp -s "$work/i.err" "$work/n.err" || [ $si != $sn ]; then
    echo "FAIL $name: --native differs (status $sn, expected $si)"
    diff "$work/i.out" "$work/n.out" | head -5; diff "$work/i.err" "$work/n.err" | head -5
    fail=1
  fi
}

cd "$src/tests/run/cli"
for source in *.u; do
  name=${source%.u}
  args=()
  [ -f "$name.args" ] && read -r -a args < "$name.args"
  case " ${args[*]} " in *" --trace "*|*" --break="*) continue ;; esac
  compare "$name" "${args[@]}" "$source"
done
cd "$src/examples"
for source in *.u; do compare "$source" "$source"; done

# The emitted C of one example.
if ! "$unitc" --emit=c procedures.u | cmp -s - "$src/tests/native/procedures.c"; then
  echo "FAIL: the C of procedures.u differs from tests/native/procedures.c:"
  "$unitc" --emit=c procedures.u | diff "$src/tests/native/procedures.c" - | head -20
  fail=1
fi
# A program with errors is refused as --run refuses it.
"$unitc" --run mistakes.u >"$work/r.out" 2>"$work/r.err"; sr=$?
"$unitc" --emit=c mistakes.u >"$work/e.out" 2>"$work/e.err"; se=$?
if [ $sr != $se ] || [ -s "$work/e.out" ] || ! cmp -s "$work/r.err" "$work/e.err"; then
  echo "FAIL: --emit=c of a program with errors: status $se (expected $sr)"; fail=1
fi

# The cache: compiled once, then found.
rm -rf "$XDG_CACHE_HOME"
"$unitc" --run --native --verbose speed.u >/dev/null 2>"$work/first"
"$unitc" --run --native --verbose speed.u >/dev/null 2>"$work/second"
grep -Eq '^unitc: compiled the C translation in [0-9.]+ s$' "$work/first" || { echo "FAIL: first run:"; cat "$work/first"; fail=1; }
grep -q '^unitc: the compiled C translation came from the cache$' "$work/second" || { echo "FAIL: second run:"; cat "$work/second"; fail=1; }
cached=$(ls -A "$XDG_CACHE_HOME/unitc")
case "$cached" in
  [0-9a-f]*.so) [ "$(echo "$cached" | wc -l)" = 1 ] || { echo "FAIL: cache holds $cached"; fail=1; } ;;
  *) echo "FAIL: cache holds '$cached'"; fail=1 ;;
esac
# Without --verbose nothing is said about compiling.
rm -rf "$XDG_CACHE_HOME"
"$unitc" --run --native speed.u >/dev/null 2>"$work/quiet"
[ -s "$work/quiet" ] && { echo "FAIL: --native without --verbose wrote:"; cat "$work/quiet"; fail=1; }

# No C compiler.
CC=/nonexistent/cc "$unitc" --run --native speed.u >"$work/out" 2>"$work/err"; status=$?
if [ $status != 64 ] || [ "$(wc -l <"$work/err")" != 1 ] || ! grep -q 'needs a C compiler' "$work/err" || [ -s "$work/out" ]; then
  echo "FAIL: without a C compiler: status $status:"; cat "$work/err"; fail=1
fi

# Options that do not go together.
for args in "--native speed.u" "--run --native --trace speed.u" "--run --native --break=3 speed.u" \
            "--run --verbose speed.u" "--emit=js speed.u" "--emit=c --json speed.u"; do
  # shellcheck disable=SC2086
  "$unitc" $args >"$work/out" 2>"$work/err"; status=$?
  if [ $status != 64 ] || [ -s "$work/out" ]; then echo "FAIL: unitc $args: status $status"; fail=1; fi
done
exit $fail
