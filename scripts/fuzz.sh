#!/usr/bin/env bash
# Fuzzes every target with libFuzzer for SECONDS each (default 120), under
# AddressSanitizer and UBSan. Each target's corpus lives in build/fuzz/corpus
# (not kept in git): it is made from tests/fuzz/seeds and tests/fuzz/regressions,
# grows with every run, and --fresh makes it afresh from them. An input that
# makes a target fail is written to build/fuzz/crash/TARGET-*. Prints the
# executions of each target.
# Usage: scripts/fuzz.sh [--fresh] [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=0
if [ "${1:-}" = "--fresh" ]; then fresh=1; shift; fi
seconds=${1:-120}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(sed -n 's/^qorv_fuzz_target(\([a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt))
bash scripts/install-deps.sh
dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQORV_FUZZ=ON -DQORV_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"
mkdir -p "$dir/crash"
for t in "${targets[@]}"; do
  work=$dir/corpus/$t
  [ $fresh = 0 ] || rm -rf "$work"
  mkdir -p "$work"
  inputs=(tests/fuzz/seeds/"$t")
  [ ! -d tests/fuzz/regressions/"$t" ] || inputs+=(tests/fuzz/regressions/"$t")
  echo "== $t: ${seconds}s"
  "$dir/bin/${t}_fuzzer" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
    -artifact_prefix="$dir/crash/$t-" "$work" "${inputs[@]}" 2>"$dir/$t.log" ||
    { tail -30 "$dir/$t.log"; exit 1; }
  grep -E '^stat::number_of_executed_units|^Done' "$dir/$t.log" | tail -1
done
