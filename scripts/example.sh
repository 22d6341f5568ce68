#!/usr/bin/env bash
# Builds unitc and compiles the bundled example program.
set -eu
cd "$(dirname "$0")/.."
bash scripts/ensure-tools.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target unitc -j "$(nproc)" >/dev/null
./build/unitc examples/speed.u
