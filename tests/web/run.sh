#!/usr/bin/env bash
# Builds the playground and runs the browser test on it; the native unitc
# (the argument) gives the expected listings and run outputs.
set -eu
unitc=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
bash scripts/playground.sh --build-only
exec node tests/web/browser_test.mjs --unitc "$unitc" --site build-web/site \
  --examples examples --shots build-web/screenshots
