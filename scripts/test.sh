#!/usr/bin/env bash
# Installs what the tests need, then builds and runs the whole suite twice:
# a debug build, and a build under AddressSanitizer and UBSan. The end-to-end
# tests drive the real programs in tmux.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for variant in debug asan; do
  dir=build/$variant
  flags=(-DCMAKE_BUILD_TYPE=Debug -DQORV_WERROR=ON)
  [ "$variant" = asan ] && flags+=(-DQORV_SANITIZE=ON)
  echo "== $variant build"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
