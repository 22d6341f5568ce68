#!/usr/bin/env bash
# Usage: vim_compiler.sh UNITC EDITORS_DIR
# `:compiler unitc` then `:make` in Vim, on a program with errors and a
# warning: the quickfix list holds exactly its diagnostics, each with its
# line, column and type (E or W) and its message without the trailing
# ` [CODE]`; lines without a code are read the same. Skips (77) without Vim.
set -u
unitc=$1
editors=$2
if ! command -v vim >/dev/null; then
  echo "SKIP: Vim is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(cd "$(dirname "$unitc")" && pwd)/$(basename "$unitc")" "$work/bin/unitc"

cat >"$work/faulty.u" <<'PROGRAM'
program 5;
var x : m; y : number;
begin
  y := 7 / z;
  x = y +
  3
end.
PROGRAM

# What the quickfix list must hold: one entry per diagnostic line, its
# message without the code that ends it.
expected=$(cd "$work" && "$unitc" --check faulty.u |
  sed -E 's/ \[[A-Za-z0-9_-]+\]$//; s/^faulty\.u:([0-9]+):([0-9]+): (error|warning): (.*)$/\1|\2|\3|\4/; s/\|error\|/|E|/; s/\|warning\|/|W|/')
if [ "$(printf '%s\n' "$expected" | wc -l)" -lt 3 ]; then
  echo "FAIL: the sample gives too few diagnostics to test with: $expected"
  exit 1
fi

cat >"$work/check.vim" <<'VIM'
compiler unitc
silent make!
let s:lines = []
for e in getqflist()
  call add(s:lines, printf('%d|%d|%d|%s|%s', e.valid, e.lnum, e.col, toupper(e.type), e.text))
endfor
call writefile(s:lines, 'make.txt')
" The same lines without their codes, as an older unitc writes them.
let &l:makeprg = &l:makeprg . ' \| sed "s/ \\[[a-z-]*\\]$//"'
silent make!
let s:lines = []
for e in getqflist()
  call add(s:lines, printf('%d|%d|%d|%s|%s', e.valid, e.lnum, e.col, toupper(e.type), e.text))
endfor
call writefile(s:lines, 'coded.txt')
qall!
VIM
(cd "$work" && PATH="$work/bin:$PATH" HOME="$work" timeout 60 vim -Nu NONE -i NONE -es \
  --cmd "set rtp^=$editors/vim" -c 'source check.vim' faulty.u </dev/null >/dev/null 2>&1)

fail=0
want=$(printf '%s\n' "$expected" | sed 's/^/1|/')
for list in make coded; do
  got=$(cat "$work/$list.txt" 2>/dev/null)
  if [ "$got" != "$want" ]; then
    echo "FAIL: the quickfix list after $list:"
    echo "$got"
    echo "expected:"
    echo "$want"
    fail=1
  fi
done
exit $fail
