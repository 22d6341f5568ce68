#!/usr/bin/env bash
# The GNU lines of --diagnostics=gnu, with their trailing [code], as editors
# read them: Vim's default 'errorformat' (the quickfix list) and the regular
# expression of VS Code's $gcc problem matcher. Each must find the line,
# column, kind and the whole message with its code.
set -u
unitc=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
printf 'program p;\nunits m, s;\nvar d : m; t : s;\nbegin\n  d := t;\n  x := 1\nend.\n' > f.u
"$unitc" --diagnostics=gnu f.u > /dev/null 2> gnu.txt
want='5 5 warning: unmatched units: m and s [unmatched-units]
6 3 error: undefined variable on left side of := '"'"'x'"'"' [undefined-target]'
fail=0
vim -Es -N -u NONE -i NONE -c 'cfile gnu.txt' \
  -c 'call writefile(map(getqflist(), {_, e -> e.lnum . " " . e.col . " " . trim(e.text)}), "vim.txt")' -c 'qa!'
if [ "$(cat vim.txt 2>/dev/null)" != "$want" ]; then
  echo "FAIL: Vim's quickfix list reads:"; cat vim.txt; fail=1
fi
# VS Code's $gcc matcher: file, line, column, severity, message.
node -e '
const re = /^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$/;
const out = require("fs").readFileSync("gnu.txt", "utf8").trim().split("\n").map((l) => {
  const m = re.exec(l);
  return m ? `${m[2]} ${m[3]} ${m[4]}: ${m[5]}` : `no match: ${l}`;
});
require("fs").writeFileSync("code.txt", out.join("\n"));
'
if [ "$(cat code.txt)" != "$want" ]; then
  echo "FAIL: VS Code's \$gcc problem matcher reads:"; cat code.txt; fail=1
fi
exit $fail
