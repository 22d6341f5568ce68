#!/usr/bin/env bash
# Builds unitc with its tests and runs them all.
set -eu
cd "$(dirname "$0")/.."
UNITC_NEED_PYTHON=1 bash scripts/ensure-tools.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
