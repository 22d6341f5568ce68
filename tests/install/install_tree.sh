#!/usr/bin/env bash
# Usage: install_tree.sh BUILD_DIR SOURCE_DIR
# `cmake --install` into a temporary prefix holds exactly the expected
# files; the installed compiler compiles an installed example to the same
# listing as the built one, and the installed files equal their sources.
set -u
build=$1
top=$2
. "$(dirname "$0")/expected_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install failed"
  exit 1
fi

(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
if ! diff <(expected_files "$top") "$work/installed" >"$work/diff"; then
  fail "the installed files differ from the expected list (< expected, > installed):"
  cat "$work/diff"
fi

[ -x "$prefix/bin/unitc" ] || fail "bin/unitc is not executable"
gzip -dc "$prefix/share/man/man1/unitc.1.gz" | cmp -s "$top/docs/unitc.1" - ||
  fail "the installed man page does not decompress to docs/unitc.1"
cmp -s "$top/LICENSE" "$prefix/share/doc/unitc/copyright" || fail "the installed copyright differs from LICENSE"
gzip -dc "$prefix/share/doc/unitc/changelog.gz" | head -1 | grep -q "^unitc (" ||
  fail "the installed changelog.gz does not start with a release line"
cmp -s "$top/docs/language.md" "$prefix/share/doc/unitc/language.md" || fail "the installed guide differs"
for f in "$top"/examples/*.u; do
  cmp -s "$f" "$prefix/share/doc/unitc/examples/$(basename "$f")" || fail "installed $(basename "$f") differs"
done
example=$prefix/share/doc/unitc/examples/speed.u
"$prefix/bin/unitc" "$example" </dev/null >"$work/listing"
status=$?
[ $status = 0 ] || fail "the installed unitc exits $status on the installed speed.u"
cmp -s "$top/tests/docs/examples/speed.expected" "$work/listing" ||
  fail "the installed unitc's listing of speed.u differs from its expected listing"

[ $failed = 0 ] && echo "installed tree: $(wc -l <"$work/installed") files as expected; the installed unitc works"
exit $failed
