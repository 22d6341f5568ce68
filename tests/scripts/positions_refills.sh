#!/usr/bin/env bash
# Positions stay exact across buffer refills and long comments: see
# positions_refills.py.
set -u
exec python3 "$(dirname "$0")/positions_refills.py" "$1"
