#!/usr/bin/env bash
# Deeply parenthesised right-hand sides. The parser's stacks start with 200
# entries and double up to 10000; the statement x := (...(1)...) with n
# parentheses needs n + 11 entries at its deepest point (the bottom state,
# program_heading, declarations, proc_part, main_listing_marker, BEGINN,
# IDENT, opt_subscript, assign_op, the n LPARENs, the inner expression and
# the first RPAREN). So n = 9988 still fits, and n = 9989 needs the
# 10000th entry, which is refused with "memory exhausted" and status 2.
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

source_of() {  # N: the program with n nested parentheses
  printf 'program p;\nvar x : number;\nbegin\nx := '
  printf '%*s' "$1" '' | tr ' ' '('
  printf '1'
  printf '%*s' "$1" '' | tr ' ' ')'
  printf '\nend.\n'
}
head_echo() {  # everything up to the echo of the main statement's line
  printf 'program p;\n\nvar x : number;\n\nbegin'
  printf '\n\nSYMBOL TABLE'
  printf '\n  1: \t  number\tUNIT  \tGLOBAL\tnumber'
  printf '\n  2: \t       x\tVAR   \tGLOBAL\tnumber\tBase=1, Size=0'
  printf '\n\n\n\n'
}
check() {  # NAME STATUS EXPECTED_STATUS
  local name=$1 status=$2 want=$3
  if ! cmp -s "$work/$name.expected" "$work/$name.out"; then
    echo "FAIL $name: output differs (expected, then actual, cut to 300 bytes per line):"
    diff <(cut -c1-300 "$work/$name.expected") <(cut -c1-300 "$work/$name.out") | head -20
    failed=1
  fi
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: exit status $status, expected $want"
    failed=1
  fi
}

# Depths that need the stacks to grow, once past 200 and up to the last
# entry below the limit: the whole program is translated.
for n in 300 9988; do
  source_of "$n" >"$work/ok$n.u"
  {
    head_echo
    source_of "$n" | sed -n 4p
    printf '\n   1: CON       1    0  \n'
    printf 'end.\n success \n\n'
    printf '   2: :=       M1    -1 \n   3: RET       0    0  \n\n'
    printf '   1: CON       1    0  \n   2: :=       M1    -1 \n   3: RET       0    0  \n\n\n'
  } >"$work/ok$n.expected"
  "$unitc" "$work/ok$n.u" >"$work/ok$n.out" </dev/null
  check "ok$n" $? 0
done

# One level more: the first RPAREN would take the 10000th entry. The report
# stands right behind its echo, and nothing follows.
n=9989
source_of "$n" >"$work/deep.u"
{
  head_echo
  printf 'x := '
  printf '%*s' "$n" '' | tr ' ' '('
  printf '1)memory exhausted\n'
} >"$work/deep.expected"
"$unitc" "$work/deep.u" >"$work/deep.out" </dev/null
check deep $? 2

exit $failed
