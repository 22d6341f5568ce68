#!/usr/bin/env bash
# Usage: vim_syntax.sh EDITORS_DIR
# Opens a small program in Vim with the project's Vim files on the runtime
# path and checks that *.u is detected as unitc and that each case below
# gets its syntax group. Skips (77) without a Vim that has syntax support.
set -u
editors=$1
if ! vim --version 2>/dev/null | grep -q '+syntax'; then
  echo "SKIP: no Vim with syntax support is installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/sample.u" <<'PROGRAM'
PROGRAM p; (* a comment
  over two lines, begin *)
UNITS m ALIASES (metre); consts c = 12 m;
Vars x, begin_x : m; n : numbers;
begin
  x := {m} 5 + {number} begin_x * 2;
  While n <> 0 DO n := n - 1; _y := x & 1
END.
PROGRAM

# line|text at which the case starts (first occurrence on that line)|group|why
cases=(
  "1|PROGRAM|unitcDeclaration|keywords in upper case"
  "1|(*|unitcComment|a comment opens"
  "2|begin|unitcComment|the comment goes on over the next line"
  "3|UNITS|unitcDeclaration|plural keyword in upper case"
  "3|ALIASES|unitcDeclaration|plural keyword"
  "3|consts|unitcDeclaration|plural keyword"
  "3|12|unitcNumber|number"
  "4|Vars|unitcDeclaration|plural keyword in mixed case"
  "4|begin_x|NONE|an identifier with an underscore is not a keyword"
  "4|numbers|unitcUnitNumber|the predefined unit, plural"
  "5|begin|unitcStatement|statement keyword"
  "6|:=|unitcOperator|assignment"
  "6|{|unitcCastBrace|cast brace"
  "6|m}|unitcUnitName|unit name in a cast"
  "6|number|unitcUnitNumber|number in a cast"
  "6|*|unitcOperator|arithmetic operator"
  "7|While|unitcStatement|keyword in mixed case"
  "7|<>|unitcOperator|comparison"
  "7|_y|unitcBad|a word cannot start with an underscore"
  "7|&|unitcBad|a character that starts no token"
  "8|END|unitcStatement|keyword in upper case"
)

# The Vim script prints the file type, then the group at each case.
{
  echo 'call append("$", &filetype)'
  for c in "${cases[@]}"; do
    IFS='|' read -r line text _ _ <<<"$c"
    col=$(awk -v n="$line" -v t="$text" 'NR == n { print index($0, t) }' "$work/sample.u")
    echo "call append('\$', synIDattr(synID($line, $col, 1), 'name'))"
  done
  echo "call writefile(getline(lnum + 1, '\$'), '$work/groups')"
  echo 'qall!'
} >"$work/check.vim"
sed -i '1i let lnum = line("$")' "$work/check.vim"

vim -Es -N -u NONE -i NONE \
  --cmd "set runtimepath^=$editors/vim" --cmd 'filetype on' --cmd 'syntax on' \
  -c "source $work/check.vim" "$work/sample.u" </dev/null >/dev/null 2>&1

failed=0
mapfile -t got <"$work/groups" 2>/dev/null || got=()
if [ "${got[0]:-}" != unitc ]; then
  echo "FAIL: filetype of sample.u is '${got[0]:-}', expected unitc"
  failed=1
fi
i=1
for c in "${cases[@]}"; do
  IFS='|' read -r line text want why <<<"$c"
  actual=${got[$i]:-}
  [ -z "$actual" ] && actual=NONE
  if [ "$actual" != "$want" ]; then
    echo "FAIL: line $line, '$text': group $actual, expected $want ($why)"
    failed=1
  fi
  i=$((i + 1))
done
[ $failed = 0 ] && echo "Vim: file type and ${#cases[@]} syntax groups as expected"
exit $failed
