#!/usr/bin/env bash
# Usage: deb_package.sh BUILD_DIR SOURCE_DIR VERSION
# `cpack -G DEB` builds the package in a temporary folder; its metadata
# (name, version, architecture, dependencies from dpkg-shlibdeps,
# maintainer, section, description), its file list (`dpkg-deb -c`), its
# changelog's version, and what Debian's checker, lintian, says of it (no
# error, no warning) are checked. The package is not installed.
set -u
build=$1
top=$2
version=$3
. "$(dirname "$0")/expected_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed (scripts/ensure-tools.sh installs it)"; exit 1; }
done
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack failed"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/unitc_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made:"; ls "$work"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = unitc ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', expected $arch"
[ "$(field Section)" = devel ] || fail "Section is '$(field Section)'"
field Maintainer | grep -q '<.*@.*>' || fail "Maintainer '$(field Maintainer)' has no address"
# The dependencies come from the libraries the binary links: the C and C++
# run-time libraries at least, each with a minimum version.
depends=$(field Depends)
for lib in libc6 libstdc++6; do
  [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends '$depends' lacks $lib with a minimum version"
done
field Description | head -1 | grep -q 'units of measure' || fail "the description's summary does not say what unitc is"
[ "$(field Description | wc -l)" -gt 2 ] || fail "the description has no long text"

# The file list: the expected files under /usr, plus the folders that hold them.
dpkg-deb -c "$deb" >"$work/listing"
awk '{ print $NF }' "$work/listing" | sed 's|^\./||' >"$work/contents"
grep -v '/$' "$work/contents" | sed 's|^usr/||' | LC_ALL=C sort >"$work/files"
if ! diff <(expected_files "$top") "$work/files" >"$work/diff"; then
  fail "the package's files differ from the expected list (< expected, > packaged):"
  cat "$work/diff"
fi
grep -v -e '^usr/' -e '^$' "$work/contents" >"$work/outside" && {
  fail "the package has entries outside /usr:"
  cat "$work/outside"
}
grep -q '^-rwxr-xr-x root/root .* \./usr/bin/unitc$' "$work/listing" ||
  fail "usr/bin/unitc is not an executable owned by root"

# The changelog's latest entry is this version: a new version needs its entry.
dpkg-deb -x "$deb" "$work/tree"
latest=$(gzip -dc "$work/tree/usr/share/doc/unitc/changelog.gz" 2>/dev/null | sed -n '1s/^unitc (\([^)]*\)).*/\1/p')
[ "$latest" = "$version" ] ||
  fail "the changelog's latest entry is '$latest', expected $version (add an entry to cmake/debian/changelog)"

# lintian's errors and warnings (E: and W: lines); its notes (I:) are left.
lintian --allow-root "$deb" >"$work/lintian" 2>&1
lintian_status=$?
if [ $lintian_status -gt 1 ]; then
  fail "lintian could not check the package (status $lintian_status):"
  cat "$work/lintian"
elif grep -E '^[EW]: ' "$work/lintian" >"$work/lintian-faults"; then
  fail "lintian reports:"
  cat "$work/lintian-faults"
fi

echo "== $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Architecture Maintainer Section Depends
awk '{ print $1, $2, $NF }' "$work/listing"
exit $failed
