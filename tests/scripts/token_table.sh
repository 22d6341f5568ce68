#!/usr/bin/env bash
# The table of tokens and every list that repeats it (see token_table.py).
exec python3 "$(dirname "$0")/token_table.py"
