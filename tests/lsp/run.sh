#!/usr/bin/env bash
# Usage: run.sh UNITC TEST.mjs
# Runs one of the language server's node tests. Installs the protocol's npm
# client with `npm ci` (from package-lock.json) when node_modules is missing
# or older than the lock.
set -u
unitc=$1
test=$2
cd "$(dirname "$0")" || exit 1
if ! command -v npm >/dev/null; then
  echo "FAIL: npm is not installed (scripts/ensure-tools.sh installs it)"
  exit 1
fi
if [ ! -d node_modules/vscode-languageserver-protocol ] ||
  [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "Installing the protocol client: npm ci"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  npm ci --no-audit --no-fund >"$log" 2>&1 || {
    echo "FAIL: npm ci failed:"
    tail -20 "$log"
    exit 1
  }
fi
exec node "$test" "$unitc"
