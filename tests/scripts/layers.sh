#!/usr/bin/env bash
# The layers: every folder includes only what lies below it (an include
# names its folder: "codegen/code.h"). From the bottom:
#   listing/                 the listing stream and diagnostics
#   symbols/, codegen/       the symbol table; the code table and its listing
#   scanner/                 tokens (with the grammar's token codes, grammar.hpp,
#                            and the values on the parser's stacks, scanner/semantic.h)
#   compiler/                one compilation: its parts, diagnostics, analysis
#   parser/                  the grammar's actions over a compilation
#   runner/, lsp/, ide/,     the public header include/unitc only (their own
#   native/
#                            headers by their bare names)
#   report/                  JSON, over the public header
#   cli/, web/wasm/          the command and the WebAssembly module: the public
#                            header and the layers made for them (report/, lsp/, ide/)
# The tree checked is LAYERS_ROOT, the repository by default (the argument,
# the path of unitc, is not used).
set -u
root=${LAYERS_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
failed=0

# folder: the include prefixes it must not use
check() {
  local folder=$1; shift
  [ -d "$root/$folder" ] || return 0
  ls "$root/$folder"/*.{h,cpp,l,y} 2>/dev/null | grep -q . || { echo "FAIL: no sources in $root/$folder"; failed=1; }
  local pattern
  for pattern in "$@"; do
    [ "$pattern" = "$folder/" ] && continue  # its own headers
    while IFS= read -r hit; do
      echo "FAIL: $folder includes $pattern: $hit"
      failed=1
    done < <(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$pattern" \
               "$root/$folder"/*.{h,cpp,l,y} 2>/dev/null | sed "s|$root/||")
  done
}

core='listing/ symbols/ codegen/ scanner/ compiler/ parser/ grammar.hpp'
above='runner/ native/ lsp/ ide/ report/ cli/ web/'
check listing  symbols/ codegen/ scanner/ compiler/ parser/ grammar.hpp $above
check symbols  codegen/ scanner/ compiler/ parser/ grammar.hpp $above
check codegen  symbols/ scanner/ compiler/ parser/ grammar.hpp $above
check scanner  symbols/ codegen/ compiler/ parser/ $above
check compiler parser/ grammar.hpp $above
check parser   $above
check runner   $core $above
check native   $core $above
check lsp      $core $above
check ide      $core $above
check report   $core $above
check cli      $core runner/ native/ web/
check web/wasm $core runner/ native/ lsp/ cli/
# The algebra of units and the units pragma's reader: the standard library alone.
check units    $core $above

# Every folder with C++ sources is checked above.
for folder in "$root"/*/ "$root"/web/wasm/; do
  name=${folder%/}; name=${name#"$root"/}
  case $name in
    listing|symbols|codegen|scanner|compiler|parser|runner|native|lsp|ide|report|cli|web/wasm|units) ;;
    build*|tests|fuzz|bench|include|web|editors|docs|examples|cmake|scripts|node_modules) ;;
    *) if ls "$folder"*.{h,cpp} 2>/dev/null | grep -q .; then echo "FAIL: $name is in no layer"; failed=1; fi ;;
  esac
done
[ $failed = 0 ] && echo "the layers hold"
exit $failed
