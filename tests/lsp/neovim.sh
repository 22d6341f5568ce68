#!/usr/bin/env bash
# Usage: neovim.sh UNITC
# Neovim (0.7, headless) with its built-in client and unitc --lsp: see
# neovim.lua. Skipped (77) where Neovim is not installed.
set -u
unitc=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null || { echo "SKIP: nvim is not installed (scripts/ensure-tools.sh installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/mistake.u" <<'PROGRAM'
program mistake;
units m, s;
var d : m;
    t : s;
begin
  t := {s} 3;
  d := t
end.
PROGRAM
UNITC=$unitc PROGRAM=$work/mistake.u HOME=$work timeout 60 nvim --headless --clean -u "$here/neovim.lua" </dev/null
status=$?
[ $status -eq 0 ] || echo "FAIL: nvim ended with status $status"
exit $status
