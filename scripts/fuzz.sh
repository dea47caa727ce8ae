#!/usr/bin/env bash
# Fuzzes every target with libFuzzer for SECONDS each (default 120), under
# AddressSanitizer and UBSan, starting from the corpus kept in
# tests/fuzz/corpus. With --keep, the inputs that found new paths are merged
# (minimised) into the kept corpus. Prints the executions of each target.
# Usage: scripts/fuzz.sh [--keep] [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0
if [ "${1:-}" = "--keep" ]; then keep=1; shift; fi
seconds=${1:-120}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(sed -n 's/^qorv_fuzz_target(\([a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt))
bash scripts/install-deps.sh
dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQORV_FUZZ=ON -DQORV_SANITIZE=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"
for t in "${targets[@]}"; do
  work=$dir/corpus/$t
  mkdir -p "$work"
  echo "== $t: ${seconds}s"
  "$dir/bin/${t}_fuzzer" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
    "$work" "tests/fuzz/corpus/$t" 2>"$dir/$t.log" || { tail -30 "$dir/$t.log"; exit 1; }
  grep -E '^stat::number_of_executed_units|^Done' "$dir/$t.log" | tail -1
  if [ $keep = 1 ]; then
    "$dir/bin/${t}_fuzzer" -merge=1 "tests/fuzz/corpus/$t" "$work" 2>/dev/null
  fi
done
