#!/usr/bin/env bash
# The compiler reading a terminal: see input_terminal.py.
set -u
exec python3 "$(dirname "$0")/input_terminal.py" "$1"
