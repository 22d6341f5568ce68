#!/usr/bin/env bash
# Usage: man_page.sh UNITC MANPAGE VERSION
# The manual page renders without a single groff warning, names the
# project's version, and documents every option that `unitc --help` lists
# (skipped, 77, with a unitc that has no --help yet).
set -u
unitc=$1
page=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# -ww turns on every warning; -z formats without output.
if ! groff -man -ww -z "$page" 2>"$work/warnings" || [ -s "$work/warnings" ]; then
  fail "groff reports on $page:"
  cat "$work/warnings"
fi

grep -q "^\.TH UNITC 1 .*\"unitc $version\"" "$page" ||
  fail "the .TH line does not name unitc $version"

# The page as a reader sees it: plain text, long lines, no hyphenation, so
# that an option is never split.
groff -man -Tascii -rLL=300n -rHY=0 -P-c -P-b -P-o -P-u "$page" 2>/dev/null >"$work/page.txt"
sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p' "$work/page.txt" | sed '1d;$d' >"$work/options.txt"
[ -s "$work/options.txt" ] || fail "no OPTIONS section in the rendered page"

# A unitc from before the option parser takes --help for the name of a file
# that cannot be opened and lists the program on standard input instead:
# then there is no option list to check yet.
printf 'program probe;\nbegin\nend.\n' >"$work/probe.u"
"$unitc" --help <"$work/probe.u" >"$work/help.txt" 2>&1
if grep -q 'SYMBOL TABLE' "$work/help.txt"; then
  [ $failed = 0 ] || exit 1
  echo "SKIP: this unitc has no --help yet (it compiled standard input); the page itself is clean"
  exit 77
fi
if ! grep -q '^Usage: unitc' "$work/help.txt"; then
  fail "unitc --help printed no usage line; its output starts with:"
  head -5 "$work/help.txt"
  exit 1
fi
# Option lines start with two spaces: "  -r, --run   ..." or "      --json ...".
options=$(grep -E '^  +-' "$work/help.txt" | sed -E 's/^ +//; s/  .*//' |
  tr ',' '\n' | sed -E 's/^ +//; s/=.*//' | grep -E '^-')
[ -n "$options" ] || fail "no option lines in unitc --help"
for option in $options; do
  grep -qE -- "(^|[^-[:alnum:]])$option([^-[:alnum:]]|$)" "$work/options.txt" ||
    fail "option $option of unitc --help is not in the OPTIONS section of $page"
done
[ $failed = 0 ] && echo "man page: no groff warnings; options documented:" $options
exit $failed
