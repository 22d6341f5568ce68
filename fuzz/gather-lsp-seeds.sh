#!/usr/bin/env bash
# Usage: fuzz/gather-lsp-seeds.sh DIR
# Fills DIR with seeds for unitc_lsp_fuzz: every program of the golden
# tests and the examples as a document (first byte 1), and a few raw
# sessions of framed messages (first byte 0).
set -eu
dir=${1:?usage: gather-lsp-seeds.sh DIR}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
for f in "$top"/tests/golden/*.u "$top"/examples/*.u; do
  { printf '\001'; cat "$f"; } >"$dir/doc_$(basename "$f")"
done
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
uri='"textDocument":{"uri":"file:///f.u"'
open='{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{'$uri',"version":1,"text":"program p;\nunits m;\nvar x : m;\nbegin\n  x := x + 1\nend.\n"}}}'
at='"position":{"line":4,"character":2}'
for method in hover definition references documentHighlight prepareRename completion signatureHelp; do
  { printf '\000'; frame "$open"
    frame '{"jsonrpc":"2.0","id":2,"method":"textDocument/'$method'","params":{'$uri'},'$at',"context":{"includeDeclaration":true}}}'
    frame '{"jsonrpc":"2.0","method":"textDocument/didChange","params":{'$uri',"version":2},"contentChanges":[{"text":"program p;\rbegin end."}]}}'
    frame '{"jsonrpc":"2.0","id":3,"method":"shutdown"}'
    frame '{"jsonrpc":"2.0","method":"exit"}'; } >"$dir/session_$method"
done
echo "$(ls "$dir" | wc -l) seeds in $dir"
