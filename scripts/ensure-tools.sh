#!/usr/bin/env bash
# Makes sure the tools for a purpose are installed. As root it installs
# what is missing with apt-get; otherwise it says what to install.
#
#   bash scripts/ensure-tools.sh [PURPOSE]...
#
# The compiler's own tools (the "build" list) are always checked; each
# PURPOSE adds its list: test, web, bench. The older form,
# UNITC_NEED_TEST_TOOLS=1 (or _WEB_, _BENCH_), names a purpose too.
#
# Each entry of a list is "PACKAGE CHECK...": the Debian package, and a
# command that succeeds when what the package brings is there. To add a
# purpose, add a list named PURPOSE_tools; to add a tool, add a line.
set -u

has() { command -v "$1" >/dev/null 2>&1; }
vim_with_syntax() { vim --version 2>/dev/null | grep -q '+syntax'; }

# The compiler: what scripts/example.sh and a build without tests need.
build_tools=(
  "cmake has cmake"
  "g++ has g++"
  "make has make"
  "flex has flex"
  "bison has bison"
  "nlohmann-json3-dev test -f /usr/include/nlohmann/json.hpp"
)

# The tests (scripts/test.sh): GoogleTest; python3 (terminal and
# generated-input tests, the guide's programs); GNU time (peak-memory
# checks); groff and mandoc (the man page); dpkg-dev, file and lintian (the
# Debian package: its dependencies found by dpkg-shlibdeps, and Debian's
# own checks); Node.js and npm (the editor grammar's and the language
# server's test runners); Vim with syntax support; Neovim (the language
# server in a real editor); and the web list below (the playground's
# browser test).
test_tools=(
  "libgtest-dev test -f /usr/include/gtest/gtest.h"
  "python3 has python3"
  "time test -x /usr/bin/time"
  "groff-base has groff"
  "mandoc has mandoc"
  "dpkg-dev has dpkg-shlibdeps"
  "file has file"
  "lintian has lintian"
  "nodejs has node"
  "npm has npm"
  "vim vim_with_syntax"
  "neovim has nvim"
  "chromium test -x /usr/bin/chromium"
)

# The playground (scripts/playground.sh): emscripten, Node.js with npm
# (the page's packages and bundler), and python3 to serve the site.
web_tools=(
  "emscripten has em++"
  "nodejs has node"
  "npm has npm"
  "python3 has python3"
)

# The running bench (bench/run_bench.py) compares with Lua 5.4, LuaJIT and Python 3.
bench_tools=(
  "lua5.4 has lua5.4"
  "luajit has luajit"
  "python3 has python3"
)

purposes=(build "$@")
[ "${UNITC_NEED_TEST_TOOLS:-0}" = 1 ] && purposes+=(test)
[ "${UNITC_NEED_WEB_TOOLS:-0}" = 1 ] && purposes+=(web)
[ "${UNITC_NEED_BENCH_TOOLS:-0}" = 1 ] && purposes+=(bench)
# The browser test builds the playground.
[[ " ${purposes[*]} " == *" test "* ]] && purposes+=(web)

missing=()
for purpose in "${purposes[@]}"; do
  if ! declare -p "${purpose}_tools" >/dev/null 2>&1; then
    echo "ensure-tools.sh: unknown purpose '$purpose'" >&2
    exit 2
  fi
  declare -n list="${purpose}_tools"
  for entry in "${list[@]}"; do
    read -r package check <<<"$entry"
    $check && continue
    [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
  done
  unset -n list
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  echo "Installing missing tools: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
    echo "apt-get could not install: ${missing[*]}" >&2
    exit 1
  }
else
  echo "Missing tools: ${missing[*]}" >&2
  echo "Install them first, for example: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
