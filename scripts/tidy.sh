#!/usr/bin/env bash
# clang-tidy with the tree's checks (.clang-tidy: function size, magic
# numbers, naming), their warnings as errors, over the product's sources
# (platform, qorv, qorv3; not the tests or benchmarks), as a build folder
# compiles them (its compile_commands.json).
# Usage: tidy.sh [BUILD_DIR [JOBS]]   (default build/debug, all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}
jobs=${2:-$(nproc)}
[ -f "$build/compile_commands.json" ] ||
  { echo "tidy: no $build/compile_commands.json: configure that build first" >&2; exit 1; }
log=$(mktemp "${TMPDIR:-/tmp}/qorv-tidy.XXXXXX")
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet "$PWD/(platform|qorv|qorv3)/" >"$log" 2>&1 || status=$?
# Each finding once (a header's come with every file that includes it).
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E ': (error|warning): ' | sort -u || true)
if [ $status -ne 0 ] || [ -n "$findings" ]; then
  if [ -n "$findings" ]; then echo "$findings"; else cat "$log"; fi
  echo "tidy: clang-tidy found what is above (scripts/tidy.sh $build)" >&2
  exit 1
fi
echo "tidy: the product's sources pass clang-tidy"
