#!/usr/bin/env bash
# Finding file names in a folder of 50,000 files next to a small folder of
# 1,000, in the same run:
#   - qorv's FILE DUMP of a 10 MiB file with the printer on, headless
#     (bench/page_dump_bench.cpp), and xxd of the same file for reference,
#   - 1,000 of qorv3's read-edit-write cycles of 4 KiB (bench/qorv3_cycles.sh
#     has the script) on a file named in its own case (OWN.BIN), and on a
#     lower-case file named in upper case (OTHER.BIN for other.bin), the
#     ordinary case of a DOS name on a Linux file, which is looked up
#     ignoring case.
# Medians of RUNS interleaved runs and each big-folder time over the small
# folder's: the median, smallest and largest of the run-by-run ratios; last,
# in the big folder, the cycles in the other case over those in their own.
# Every file the runs touch is made before the first run and the printer's
# output goes outside the folders, so that the folders stay as they are
# during the runs, as a user's folder of files does while they are edited;
# the runs start once the folders have been still for 2 seconds.
# Usage: bench/big_folder.sh [BUILD-DIR]   (default build/release, configured
# with -DQORV_BENCH=ON; RUNS=n, FILES=n, SMALL=n, MIB=n, CYCLES=n)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/release}")
runs=${RUNS:-5}
files=${FILES:-50000}
small=${SMALL:-1000}
mib=${MIB:-10}
cycles=${CYCLES:-1000}
command -v xxd >/dev/null || { echo "needs xxd (bash scripts/install-deps.sh --bench)"; exit 1; }
[ -x "$build/bin/qorv3" ] && [ -x "$build/bin/page_dump_bench" ] ||
  { echo "no qorv3 or page_dump_bench in $build/bin (cmake -DQORV_BENCH=ON, then build)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/cycles_lib.sh"
mkdir "$work/small" "$work/big"
(cd "$work/big" && seq -f 'f%05g.dat' 1 "$files" | xargs touch)
(cd "$work/small" && seq -f 'f%05g.dat' 1 "$small" | xargs touch)
head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/small/DUMP.BIN"
for d in small big; do
  [ "$d" = small ] || cp "$work/small/DUMP.BIN" "$work/$d/DUMP.BIN"
  : >"$work/$d/OWN.BIN" && : >"$work/$d/other.bin" && : >"$work/$d/screen.bin"
done
cycle_script "$cycles" OWN.BIN >"$work/own.keys"
cycle_script "$cycles" OTHER.BIN >"$work/other.keys"
sleep 2

ns() { local s; s=$(date +%s%N); "$@" >/dev/null; echo $(($(date +%s%N) - s)); }
dump() { (cd "$work/$1" && ns "$build/bin/page_dump_bench" DUMP.BIN "$work/printer.txt") && rm -f "$work/printer.txt"; }
# cycle DIR FILE KEYS: the cycles of KEYS on FILE (8 KiB of zeros) in DIR;
# writing over the file leaves its folder as it is.
cycle() { head -c 8192 /dev/zero >"$work/$1/$2" && time_cycles "$build/bin/qorv3" "$work/$1" "$work/$3"; }
: >"$work/dump" && : >"$work/xxd" && : >"$work/own" && : >"$work/other"
for ((i = 0; i < runs; i++)); do
  echo "$(dump big) $(dump small)" >>"$work/dump"
  echo "$(cd "$work/big" && ns xxd DUMP.BIN) $(cd "$work/small" && ns xxd DUMP.BIN)" >>"$work/xxd"
  echo "$(cycle big OWN.BIN own.keys) $(cycle small OWN.BIN own.keys)" >>"$work/own"
  echo "$(cycle big other.bin other.keys) $(cycle small other.bin other.keys)" >>"$work/other"
done
echo "a folder of $files files (big) next to one of $small (small)"
report_ratio "$work/dump" "FILE DUMP of $mib MiB, printer on, headless" "big folder" "small folder"
report_ratio "$work/xxd" "xxd of the same file" "big folder" "small folder"
report_ratio "$work/own" "qorv3: $cycles read-edit-write cycles, OWN.BIN on OWN.BIN" \
  "big folder" "small folder"
report_ratio "$work/other" "qorv3: $cycles read-edit-write cycles, OTHER.BIN on other.bin" \
  "big folder" "small folder"
# What looking a name up ignoring case still costs, in the big folder.
paste -d' ' <(cut -d' ' -f1 "$work/other") <(cut -d' ' -f1 "$work/own") >"$work/cases"
report_ratio "$work/cases" "qorv3 in the big folder: OTHER.BIN on other.bin next to OWN.BIN on OWN.BIN" \
  "other case" "own case"
