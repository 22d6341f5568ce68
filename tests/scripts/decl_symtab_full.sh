#!/usr/bin/env bash
# Fills the symbol table: 248 declared names fit beside "number"; every
# further name is reported as "Symbol table overflow" and not entered, also
# a procedure, its formal and its local, and the listings keep 249 entries.
set -u
unitc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The global variables v2 .. v249, one name per line.
var_lines() {
  printf 'var v2,\n'
  for i in $(seq 3 248); do printf 'v%d,\n' "$i"; done
}
var_echo() {
  printf 'var v2,\n\n'
  for i in $(seq 3 248); do printf 'v%d,\n\n' "$i"; done
}
# The symbol-table listing of "number" and v2 .. v249.
table() {
  printf '\n\nSYMBOL TABLE'
  printf '\n  1: \t  number\tUNIT  \tGLOBAL\tnumber'
  for i in $(seq 2 249); do
    printf '\n%3d: \t%8s\tVAR   \tGLOBAL\tnumber\tBase=%d, Size=0' "$i" "v$i" $((i - 1))
  done
  printf '\n\n'
}
overflow() { printf '\nFatal Error: Symbol table overflow\n\n'; }

check() {  # NAME: compares $work/NAME.out with $work/NAME.expected
  local name=$1 status=$2
  if ! cmp -s "$work/$name.expected" "$work/$name.out"; then
    echo "FAIL $name: output differs (expected, then actual):"
    diff "$work/$name.expected" "$work/$name.out" | head -20
    failed=1
  fi
  if [ "$status" != 0 ]; then
    echo "FAIL $name: exit status $status, expected 0"
    failed=1
  fi
}

# 1. The 249th declared name overflows; the program still compiles to the end.
{
  printf 'program p;\n'
  var_lines
  printf 'v249,\nv250 : number;\nbegin\nend.\n'
} >"$work/names.u"
{
  printf 'program p;\n\n'
  var_echo
  printf 'v249,\n\nv250'
  overflow
  printf ' : number;\n\nbegin'
  table
  printf '\n\nend.\n success \n\n   1: RET       0    0  \n\n   1: RET       0    0  \n\n\n'
} >"$work/names.expected"
"$unitc" "$work/names.u" >"$work/names.out" </dev/null
check names $?

# 2. A procedure declared into the full table: neither it, nor its formal,
# nor its local is entered; its code is still emitted and no entry changes.
{
  printf 'program p;\n'
  var_lines
  printf 'v249 : number;\nprocedure q(a);\nvar l : number;\nbegin\nend;\nbegin\nend.\n'
} >"$work/proc.u"
{
  printf 'program p;\n\n'
  var_echo
  printf 'v249 : number;\n\nprocedure q'
  overflow
  printf '(a'
  overflow
  printf ');\n\nvar l'
  overflow
  printf ' : number;\n\nbegin'
  table
  printf '\n\nend;\n\n   1: RET       0    0  \nbegin'
  table
  printf '\n\nend.\n success \n\n   2: RET       0    0  \n'
  printf '\n   1: RET       0    0  \n   2: RET       0    0  \n\n\n'
} >"$work/proc.expected"
"$unitc" "$work/proc.u" >"$work/proc.out" </dev/null
check proc $?

[ $failed = 0 ] && echo "ok"
exit $failed
