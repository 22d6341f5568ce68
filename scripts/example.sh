#!/usr/bin/env bash
# Builds unitc and compiles the bundled example program. It needs only the
# compiler's own tools: the tests are not configured (scripts/test.sh does
# that, and installs their tools).
set -eu
cd "$(dirname "$0")/.."
bash scripts/ensure-tools.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DUNITC_TESTS=OFF >/dev/null
cmake --build build --target unitc -j "$(nproc)" >/dev/null
./build/unitc examples/speed.u
