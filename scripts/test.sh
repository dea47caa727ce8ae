#!/usr/bin/env bash
# Installs what the tests need, then builds the whole suite three ways, each
# with warnings as errors, and runs it in each: a debug build with gcc, a
# debug build with clang under AddressSanitizer and UBSan, and a release
# build with gcc (the system's c++), which builds the benchmarks too. The
# end-to-end tests drive the real programs in tmux. After the debug build,
# clang-tidy looks at the product's sources (scripts/tidy.sh); the format
# check is one of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for variant in debug clang-asan gcc-release; do
  dir=build/$variant
  flags=(-DQORV_WERROR=ON)
  case $variant in
    debug) flags+=(-DCMAKE_BUILD_TYPE=Debug) ;;
    clang-asan) flags+=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DQORV_SANITIZE=ON) ;;
    gcc-release) flags+=(-DCMAKE_BUILD_TYPE=Release -DQORV_BENCH=ON) ;;
  esac
  echo "== $variant build"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  if [ "$variant" = debug ]; then
    echo "== clang-tidy"
    bash scripts/tidy.sh "$dir" "$jobs"
  fi
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
