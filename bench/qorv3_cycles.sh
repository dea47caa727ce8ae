#!/usr/bin/env bash
# qorv3's read-edit-write cycle next to the same work done by a Python loop,
# in the same run: CYCLES times, read bytes 0-4095 of an 8 KiB file into the
# buffer, change one byte, write the 4 KiB back (qorv3 on a pipe, its key
# script: R, E, W; the loop: open, pread, close, open, pwrite, fsync, close).
# Medians of RUNS interleaved runs, in seconds, and qorv3's time over the
# loop's with the smallest and largest of the run-by-run ratios.
# Usage: bench/qorv3_cycles.sh [build/release/bin]   (RUNS=n, CYCLES=n)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/release/bin}")
runs=${RUNS:-3}
cycles=${CYCLES:-10000}
command -v python3 >/dev/null || { echo "needs python3 (bash scripts/install-deps.sh --bench)"; exit 1; }
[ -x "$bin/qorv3" ] || { echo "no qorv3 in $bin (build it first)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/cycles_lib.sh"
cycle_script "$cycles" >"$work/script"

for ((i = 0; i < runs; i++)); do
  head -c 8192 /dev/zero >"$work/DATA.BIN"
  q=$(time_cycles "$bin/qorv3" "$work" "$work/script")
  head -c 8192 /dev/zero >"$work/DATA.BIN"
  start=$(date +%s%N)
  python3 - "$work/DATA.BIN" "$cycles" <<'PY'
import os, sys
path, cycles = sys.argv[1], int(sys.argv[2])
for v in range(cycles):
    fd = os.open(path, os.O_RDONLY)
    data = bytearray(os.pread(fd, 4096, 0))
    os.close(fd)
    data[v % 256] = v % 256
    fd = os.open(path, os.O_WRONLY)
    os.pwrite(fd, data, 0)
    os.fsync(fd)
    os.close(fd)
PY
  echo "$q $(($(date +%s%N) - start))"
done >"$work/times"
report_ratio "$work/times" "$cycles cycles of 4 KiB" "qorv3" "python loop"
