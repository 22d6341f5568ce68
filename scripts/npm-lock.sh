#!/usr/bin/env bash
# Regenerates the npm lock file of a folder (web/, editors/, ...) under
# Debian 12's own Node.js and npm, so that every locked package accepts the
# Node.js that a fresh Debian 12 has (18.20): npm install --engine-strict
# refuses any that does not. Runs as root: it makes a minimal Debian 12
# root with debootstrap (kept in $TMPDIR/unitc-node18-root for the next
# time), installs nodejs and npm there, runs npm install in a copy of the
# folder's package.json (with its lock, whose versions it keeps where they
# fit), and copies package-lock.json back.
#
#   sudo bash scripts/npm-lock.sh web
#
# The lock records no download addresses (the packages are fetched by name
# from whatever registry npm is set to use), and no install scripts run.
set -eu
[ $# = 1 ] && [ -f "$1/package.json" ] || { echo "usage: $0 FOLDER (with a package.json)" >&2; exit 64; }
[ "$(id -u)" = 0 ] || { echo "npm-lock.sh needs root (debootstrap, chroot)" >&2; exit 1; }
folder=$(cd "$1" && pwd)
root=${TMPDIR:-/tmp}/unitc-node18-root

if [ ! -x "$root/bin/bash" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  rm -rf "$root"
  echo "Making a Debian 12 root with Node.js in $root (a few minutes, once)"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
fi
mountpoint -q "$root/proc" || { mount -t proc proc "$root/proc"; trap 'umount "$root/proc"' EXIT; }
# The certificate authorities that this machine's network may need.
cp /etc/resolv.conf "$root/etc/resolv.conf"
extra=""
if cat /usr/local/share/ca-certificates/*.crt >"$root/etc/npm-extra-ca.pem" 2>/dev/null; then
  extra="NODE_EXTRA_CA_CERTS=/etc/npm-extra-ca.pem"
fi
[ -x "$root/usr/bin/npm" ] ||
  chroot "$root" /bin/sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs npm >/dev/null'

work=$root/work
rm -rf "$work"
mkdir -p "$work"
cp "$folder/package.json" "$work/"
# The current lock, if any, keeps the versions that still fit.
[ -f "$folder/package-lock.json" ] && cp "$folder/package-lock.json" "$work/"
registry=$(npm config get registry 2>/dev/null || echo https://registry.npmjs.org/)
chroot "$root" /bin/sh -c "cd /work && $extra \
  npm install --engine-strict --omit-lockfile-registry-resolved --ignore-scripts \
  --no-audit --no-fund --registry '$registry'"
cp "$work/package-lock.json" "$folder/package-lock.json"
echo "$folder/package-lock.json: made with Node.js $(chroot "$root" node --version), npm $(chroot "$root" npm --version)"
