#!/usr/bin/env bash
# The layers: each subsystem of the core includes only what lies below it.
# listing/ is the bottom; symbols/ and codegen/ know only their own part and
# listing/; the scanner also reads the grammar's token codes and values
# (grammar.hpp, parser/semantic.h). None of them includes compiler/, the
# compilation that joins them, nor, except the scanner, anything of parser/.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
failed=0

# folder: the include prefixes it must not use
check() {
  local folder=$1; shift
  local pattern
  for pattern in "$@"; do
    while IFS= read -r hit; do
      echo "FAIL: $folder includes $pattern: $hit"
      failed=1
    done < <(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$pattern" \
               "$root/$folder"/*.{h,cpp,l,y} 2>/dev/null | sed "s|$root/||")
  done
}

check listing  compiler/ parser/ grammar.hpp scanner/ symbols/ codegen/ runner/ report/ cli/
check symbols  compiler/ parser/ grammar.hpp scanner/ codegen/ runner/ report/ cli/
check codegen  compiler/ parser/ grammar.hpp scanner/ symbols/ runner/ report/ cli/
check scanner  compiler/ parser/actions symbols/ codegen/ runner/ report/ cli/
# The algebra of units and the pragma's reader know nothing of the compiler.
check units    listing/ compiler/ parser/ grammar.hpp scanner/ symbols/ codegen/ runner/ report/ cli/

# The check must see the sources it checks.
for folder in listing symbols codegen scanner units; do
  ls "$root/$folder"/*.cpp >/dev/null 2>&1 || { echo "FAIL: no sources in $root/$folder"; failed=1; }
done
[ $failed = 0 ] && echo "the core's layers hold"
exit $failed
