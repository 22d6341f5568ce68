#!/usr/bin/env bash
# The detailed messages of --diagnostics=gnu and --json: see diagnostics_detail.py.
set -u
exec python3 "$(dirname "$0")/diagnostics_detail.py" "$1"
