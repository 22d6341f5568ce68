#!/usr/bin/env bash
# The command line: see cli_options.py.
set -u
exec python3 "$(dirname "$0")/cli_options.py" "$1"
