#!/usr/bin/env bash
# A source that starts directly with "begin": one "syntax error" behind the
# begin, recovery through "error BEGINN" puts the begin back, and the main
# program is translated with status 0. The heading's action never runs, but
# the tables are set up from the start: the listing shows "number" and the
# final RET is triple 1.
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '(* no heading *)\nbegin\nend.\n' >"$work/p.u"
{
  printf '(* no heading *)\n\nbeginsyntax error\n'
  printf '\n\nSYMBOL TABLE\n  1: \t  number\tUNIT  \tGLOBAL\tnumber\n\n\n\n'
  printf 'end.\n success \n\n   1: RET       0    0  \n\n   1: RET       0    0  \n\n\n'
} >"$work/initialised.expected"

"$unitc" "$work/p.u" >"$work/p.out" </dev/null
status=$?
failed=0
if ! cmp -s "$work/initialised.expected" "$work/p.out"; then
  echo "FAIL: unexpected output; actual output:"
  cat -A "$work/p.out"
  failed=1
fi
if [ "$status" != 0 ]; then
  echo "FAIL: exit status $status, expected 0"
  failed=1
fi
exit $failed
