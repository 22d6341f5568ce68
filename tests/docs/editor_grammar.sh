#!/usr/bin/env bash
# Usage: editor_grammar.sh EDITORS_DIR SAMPLE
# Checks the TextMate grammar with vscode-tmgrammar-test: every scope that
# SAMPLE asserts must be the one the grammar gives. The grammar is found
# through the VS Code manifest (EDITORS_DIR/package.json), so the manifest
# is checked too. Installs the test runner with `npm ci` (from
# package-lock.json) when node_modules is missing or older than the lock.
set -u
editors=$1
sample=$2
cd "$editors" || exit 1
if ! command -v npm >/dev/null; then
  echo "FAIL: npm is not installed (scripts/ensure-tools.sh installs it)"
  exit 1
fi
if [ ! -x node_modules/.bin/vscode-tmgrammar-test ] ||
  [ package-lock.json -nt node_modules/.package-lock.json ]; then
  echo "Installing the grammar test runner: npm ci"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  npm ci --no-audit --no-fund >"$log" 2>&1 || {
    echo "FAIL: npm ci failed:"
    tail -20 "$log"
    exit 1
  }
fi
node_modules/.bin/vscode-tmgrammar-test --config package.json "$sample"
