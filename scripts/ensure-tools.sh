#!/usr/bin/env bash
# Makes sure the tools that build and test unitc are installed. As root it
# installs what is missing with apt-get; otherwise it says what to install.
set -u
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
command -v flex >/dev/null || missing+=(flex)
command -v bison >/dev/null || missing+=(bison)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
# The tests also need python3 (terminal and generated-input tests), GNU
# time (peak-memory checks), groff (the man page), dpkg-dev and file (the
# Debian package's dependencies, found by dpkg-shlibdeps), Node.js and npm
# (the editor grammar's test runner), Vim with syntax support, and
# emscripten and Chromium (the playground's browser test).
if [ "${UNITC_NEED_TEST_TOOLS:-0}" = 1 ]; then
  command -v python3 >/dev/null || missing+=(python3)
  [ -x /usr/bin/time ] || missing+=(time)
  command -v groff >/dev/null || missing+=(groff-base)
  command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
  command -v file >/dev/null || missing+=(file)
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  vim --version 2>/dev/null | grep -q '+syntax' || missing+=(vim)
  command -v nvim >/dev/null || missing+=(neovim)  # the language server in a real editor
  command -v em++ >/dev/null || missing+=(emscripten)
  [ -x /usr/bin/chromium ] || missing+=(chromium)
fi
# The playground (scripts/playground.sh) needs emscripten, Node.js with npm
# and python3 (to serve the site).
if [ "${UNITC_NEED_WEB_TOOLS:-0}" = 1 ]; then
  command -v em++ >/dev/null || missing+=(emscripten)
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  command -v python3 >/dev/null || missing+=(python3)
fi
# The running bench (bench/run_bench.py) compares with Lua 5.4 and Python 3.
if [ "${UNITC_NEED_BENCH_TOOLS:-0}" = 1 ]; then
  command -v lua5.4 >/dev/null || missing+=(lua5.4)
  command -v python3 >/dev/null || missing+=(python3)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  echo "Installing missing build tools: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
    echo "apt-get could not install: ${missing[*]}" >&2
    exit 1
  }
else
  echo "Missing build tools: ${missing[*]}" >&2
  echo "Install them first, for example: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
