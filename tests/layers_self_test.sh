#!/usr/bin/env bash
# The layer test fails where it should: on a scratch copy of the tree it
# passes, and each include planted up a layer makes it fail, naming the
# file; an include that main() may make passes. Usage: layers_self_test.sh
# SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qorv-layers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/docs"
cp -r "$src/platform" "$src/qorv" "$src/qorv3" "$scratch/tree/"
cp "$src/docs/architecture.md" "$scratch/tree/docs/"
test="$src/tests/layers_test.sh"

bash "$test" "$scratch/tree" >/dev/null || { echo "the layer test fails on the tree as it is"; exit 1; }

failed=0
# expect FILE INCLUDE pass|fail: plants the include in a copy of FILE and
# runs the test.
expect() {
  local file=$scratch/tree/$1 include=$2 want=$3 out status=0
  cp "$file" "$scratch/saved"
  printf '#include "%s"\n' "$include" >>"$file"
  out=$(bash "$test" "$scratch/tree" 2>&1) || status=$?
  cp "$scratch/saved" "$file"
  if [ "$want" = fail ] && { [ $status -eq 0 ] || ! grep -q "^$1 includes $include" <<<"$out"; }; then
    echo "an include of $include in $1 was not caught: $out"
    failed=1
  elif [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "an include of $include in $1 was refused: $out"
    failed=1
  fi
}
expect platform/journal/journal.cpp platform/pc.hpp fail
expect platform/console/console.cpp platform/pc.hpp fail
expect qorv/app/key_loop.cpp platform/runner/runner.hpp fail
expect qorv3/records.cpp platform/runner/runner.hpp fail
expect qorv/views/view_line.cpp qorv/dialogs/prompts.hpp fail
expect qorv/app/main.cpp platform/runner/runner.hpp pass
expect qorv/app/key_loop.cpp platform/journal/journal.hpp pass
# A file in a folder of no row.
mkdir -p "$scratch/tree/platform/elsewhere"
echo '// nothing' >"$scratch/tree/platform/elsewhere/stray.hpp"
if bash "$test" "$scratch/tree" >/dev/null; then
  echo "a file in no layer was not caught"
  failed=1
fi
[ $failed -eq 0 ] && echo "layers self-test: planted upward includes fail the layer test"
exit $failed
