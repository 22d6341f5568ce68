#!/usr/bin/env bash
# The units mode on the command line: see cli_units.py.
set -u
exec python3 "$(dirname "$0")/cli_units.py" "$1"
