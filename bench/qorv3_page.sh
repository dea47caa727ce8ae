#!/usr/bin/env bash
# qorv3's page printing next to od, on the same bytes, in the same run:
#   - qorv3 on a pipe reads a 4 KiB file into its buffer, then ROUNDS times
#     shows and prints its 16 pages (P, pages 1 to 16, P and the next page
#     for each), the printer a file and the screen's bytes to a file;
#   - od -A d -t x1z on a file of those 4 KiB ROUNDS times, to a file.
# Medians of RUNS interleaved runs, in ms, and qorv3's time over od's with
# the smallest and largest of the run-by-run ratios.
# Usage: bench/qorv3_page.sh [build/release/bin]   (RUNS=n, ROUNDS=n)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/release/bin}")
runs=${RUNS:-11}
rounds=${ROUNDS:-200}
[ -x "$bin/qorv3" ] || { echo "no qorv3 in $bin (build it first)"; exit 1; }

work=$(mktemp -d)
# The user's journal and state are left alone.
export QORV_JOURNAL=off XDG_STATE_HOME="$work/state"
trap 'rm -rf "$work"' EXIT
head -c 4096 /dev/urandom >"$work/PAGES.BIN"
for ((r = 0; r < rounds; r++)); do cat "$work/PAGES.BIN"; done >"$work/same.bin"
{
  printf 'FRPAGES.BIN\n0\n4096\nY'
  for ((r = 0; r < rounds; r++)); do
    printf 'P1\n16\n'
    for ((p = 0; p < 16; p++)); do printf 'P '; done
  done
  printf 'Z'
} >"$work/script"

now() { date +%s%N; }
for ((i = 0; i < runs; i++)); do
  start=$(now)
  (cd "$work" && QORV_PRINTER="$work/printer.txt" "$bin/qorv3" <script >screen.bin)
  middle=$(now)
  od -A d -t x1z "$work/same.bin" >"$work/od.txt"
  end=$(now)
  echo "$((middle - start)) $((end - middle))"
  rm -f "$work/printer.txt"
done >"$work/times"
od_bytes=$(stat -c %s "$work/od.txt")
awk -v rounds="$rounds" -v odb="$od_bytes" '
  { q[NR] = $1 / 1e6; o[NR] = $2 / 1e6; r[NR] = $1 / $2 }
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return a[int((n + 1) / 2)]
  }
  END {
    n = NR
    printf "%d pages of 256 bytes (%d rounds of 16); od writes %d bytes\n", rounds * 16, rounds, odb
    printf "qorv3 P  %8.1f ms\nod       %8.1f ms\n", median(q, n), median(o, n)
    printf "qorv3 / od: median %.2f, min %.2f, max %.2f\n", median(r, n), r[1], r[n]
  }' "$work/times"
