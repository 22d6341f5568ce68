#!/usr/bin/env bash
# Builds the playground (the compiler as WebAssembly, and the page around
# it) into build-web/site and serves it on http://127.0.0.1:8000/.
#
#   bash scripts/playground.sh               build, then serve until Ctrl+C
#   bash scripts/playground.sh --build-only  build only (the browser test)
#
# Installs what it needs first: emscripten, Node.js and npm with apt-get
# (as root), and the page's npm packages at the versions in
# web/package-lock.json.
set -eu
cd "$(dirname "$0")/.."
serve=1
[ "${1:-}" = --build-only ] && serve=0
out=build-web
port=8000

UNITC_NEED_WEB_TOOLS=1 bash scripts/ensure-tools.sh

# Debian's emscripten runs its tools with Node.js and finds their modules here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DUNITC_TESTS=OFF >/dev/null
cmake --build "$out/wasm" --target unitc_wasm -j "$(nproc)"

# npm ci starts from scratch each time; run it only when the lock changed.
# No package needs its install script (esbuild finds its binary without it).
stamp=web/node_modules/.installed-lock.json
if ! cmp -s web/package-lock.json "$stamp"; then
  (cd web && npm ci --ignore-scripts --no-audit --no-fund)
  cp web/package-lock.json "$stamp"
fi
node web/build.mjs --out "$out/site" --wasm "$out/wasm/web" --examples examples

[ "$serve" = 1 ] || exit 0
echo "The playground is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/site"
