#!/usr/bin/env bash
# Usage: man_lint.sh MANPAGE
# mandoc's checker (-Tlint, at its default level: style and above) finds
# nothing in the manual page: groff forgives some slips that other
# formatters and lintian's man page check do not.
set -u
page=$1
if ! command -v mandoc >/dev/null; then
  echo "FAIL: mandoc is not installed (bash scripts/ensure-tools.sh test installs it)"
  exit 1
fi
if ! report=$(mandoc -Tlint "$page" 2>&1); then
  echo "FAIL: mandoc -Tlint reports on $page:"
  echo "$report"
  exit 1
fi
echo "man page: mandoc -Tlint finds nothing"
