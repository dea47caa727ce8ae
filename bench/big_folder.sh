#!/usr/bin/env bash
# Finding file names in a folder of 50,000 files next to a folder with only
# the file, in the same run:
#   - qorv's FILE DUMP of a 10 MiB file with the printer on, headless
#     (bench/page_dump_bench.cpp), and xxd of the same file for reference,
#   - 1,000 of qorv3's read-edit-write cycles of 4 KiB (bench/qorv3_cycles.sh
#     has the script).
# Medians of RUNS interleaved runs and each big-folder time over the normal
# folder's: the median, smallest and largest of the run-by-run ratios.
# Usage: bench/big_folder.sh [BUILD-DIR]   (default build/release, configured
# with -DQORV_BENCH=ON; RUNS=n, FILES=n, MIB=n, CYCLES=n)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/release}")
runs=${RUNS:-5}
files=${FILES:-50000}
mib=${MIB:-10}
cycles=${CYCLES:-1000}
command -v xxd >/dev/null || { echo "needs xxd (bash scripts/install-deps.sh --bench)"; exit 1; }
[ -x "$build/bin/qorv3" ] && [ -x "$build/bin/page_dump_bench" ] ||
  { echo "no qorv3 or page_dump_bench in $build/bin (cmake -DQORV_BENCH=ON, then build)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/cycles_lib.sh"
mkdir "$work/normal" "$work/big"
(cd "$work/big" && seq -f 'f%05g.dat' 1 "$files" | xargs touch)
head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/normal/DUMP.BIN"
cp "$work/normal/DUMP.BIN" "$work/big/DUMP.BIN"
cycle_script "$cycles" >"$work/script"

ns() { local s; s=$(date +%s%N); "$@" >/dev/null; echo $(($(date +%s%N) - s)); }
dump() { (cd "$work/$1" && ns "$build/bin/page_dump_bench" DUMP.BIN printer.txt) && rm -f "$work/$1/printer.txt"; }
cycle() { head -c 8192 /dev/zero >"$work/$1/DATA.BIN" && time_cycles "$build/bin/qorv3" "$work/$1" "$work/script"; }
: >"$work/dump" && : >"$work/cycles" && : >"$work/xxd"
for ((i = 0; i < runs; i++)); do
  echo "$(dump big) $(dump normal)" >>"$work/dump"
  echo "$(cd "$work/big" && ns xxd DUMP.BIN) $(cd "$work/normal" && ns xxd DUMP.BIN)" >>"$work/xxd"
  echo "$(cycle big) $(cycle normal)" >>"$work/cycles"
done
echo "a folder of $files files (big) next to one with only the file (normal)"
report_ratio "$work/dump" "FILE DUMP of $mib MiB, printer on, headless" "big folder" "normal folder"
report_ratio "$work/xxd" "xxd of the same file" "big folder" "normal folder"
report_ratio "$work/cycles" "qorv3: $cycles read-edit-write cycles" "big folder" "normal folder"
