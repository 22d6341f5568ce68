#!/usr/bin/env bash
# Usage: vim_home.sh BUILD_DIR SOURCE_DIR
# An install for one user (`cmake --install BUILD --prefix ~/.local`, here
# with HOME a temporary folder) puts the Vim files in ~/.vim, the folder
# that Debian's Vim reads; and Vim, started as a user starts it (the
# system's vimrc, no ~/.vimrc, so defaults.vim turns on file types and
# syntax), opens a .u file as unitc, highlighted. Skips (77) without a Vim
# that has syntax support.
set -u
build=$1
top=$2
if ! vim --version 2>/dev/null | grep -q '+syntax'; then
  echo "SKIP: no Vim with syntax support is installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! HOME=$home cmake --install "$build" --prefix "$home/.local" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install --prefix ~/.local failed"
  exit 1
fi
for f in ftdetect/unitc.vim syntax/unitc.vim; do
  cmp -s "$top/editors/vim/$f" "$home/.vim/$f" || fail "~/.vim/$f is missing or differs from editors/vim/$f"
done
[ -e "$home/.local/share/vim" ] && fail "the Vim files also went to ~/.local/share/vim, which Vim does not read"

printf 'program p;\nbegin\nend.\n' >"$work/sample.u"
HOME=$home vim --not-a-term -i NONE \
  -c "call writefile([&filetype, synIDattr(synID(1, 1, 1), 'name')], '$work/seen')" \
  -c 'qall!' "$work/sample.u" </dev/null >/dev/null 2>&1
mapfile -t seen <"$work/seen" 2>/dev/null || seen=()
[ "${seen[0]:-}" = unitc ] || fail "Vim gives sample.u the file type '${seen[0]:-}', expected unitc"
[ "${seen[1]:-}" = unitcDeclaration ] || fail "Vim gives 'program' the group '${seen[1]:-}', expected unitcDeclaration"
[ $failed = 0 ] && echo "install to ~/.local: Vim files in ~/.vim; Vim opens a .u file as unitc, highlighted"
exit $failed
