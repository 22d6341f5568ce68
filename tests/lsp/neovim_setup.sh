#!/usr/bin/env bash
# Usage: neovim_setup.sh UNITC README
# The README's Neovim setup, pasted as it is into init.lua, in headless
# Neovim (see neovim_setup.lua): one server for the session attached to
# each buffer, omnifunc set on attach, diagnostics while in insert mode,
# and a plain message, no error, when unitc is not on the PATH. Skipped (77)
# where Neovim is not installed.
set -u
unitc=$(realpath "$1")
readme=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null || { echo "SKIP: nvim is not installed (scripts/ensure-tools.sh installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The first Lua block after the Neovim entry of the README.
awk '/^- \*\*Neovim\*\*/ { found = 1 } found && /```lua/ { inside = 1; next } inside && /```/ { exit } inside' \
  "$readme" | sed 's/^  //' >"$work/init.lua"
[ -s "$work/init.lua" ] || { echo "FAIL: no Lua block under the README's Neovim entry"; exit 1; }
mkdir "$work/bin"
ln -s "$unitc" "$work/bin/unitc"
printf 'program a;\nvar x : number;\nbegin\n  x := 1\nend.\n' >"$work/a.u"
printf 'program b;\nvar y : number;\nbegin\n  y := 2\nend.\n' >"$work/b.u"
fail=0
for missing in 0 1; do
  path="$work/bin:$PATH"
  [ $missing = 1 ] && path=$(dirname "$(command -v nvim)"):/usr/bin:/bin
  (cd "$work" && PATH=$path MISSING=$missing HOME=$work XDG_CONFIG_HOME=$work/config timeout 60 \
    nvim --headless -i NONE -u "$work/init.lua" -c "luafile $here/neovim_setup.lua" </dev/null) || {
    echo "FAIL: nvim ended with status $? (unitc missing: $missing)"
    fail=1
  }
done
exit $fail
