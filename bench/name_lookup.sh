#!/usr/bin/env bash
# What finding a file costs in a large folder: qorv3 through a pipe, 1,000
# read-edit-write cycles of 4 KiB of DATA.BIN (R, one byte edited, W), in a
# folder of 50,000 other files and in a folder of none, interleaved, 11 runs
# each. Prints the median seconds of each, their ratio, and the system
# calls of one cycle (strace -c over 1,000 cycles less a run of none).
# Usage: bench/name_lookup.sh [BUILD-DIR]   (default build/release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qorv3=$(realpath "${1:-$here/../build/release}")/bin/qorv3
[ -x "$qorv3" ] || { echo "no qorv3 in ${1:-build/release}/bin"; exit 1; }
runs=${RUNS:-11}
cycles=${CYCLES:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script() {
  printf 'F'
  for i in $(seq 1 "$1"); do printf 'RDATA.BIN\n0\n4096\nYE0\ny%d\nNWDATA.BIN\n0\n4096\nWY' $((i % 200)); done
  printf 'Z'
}
script "$cycles" >"$work/cycles.txt"
script 0 >"$work/none.txt"
mkdir "$work/small" "$work/large"
head -c 8192 /dev/urandom >"$work/small/DATA.BIN"
cp "$work/small/DATA.BIN" "$work/large/DATA.BIN"
python3 -c "
import sys
for i in range(50000): open(sys.argv[1] + '/f%05d' % i, 'w').close()" "$work/large"

seconds() { (cd "$1" && /usr/bin/time -f %e "$qorv3" <"$work/cycles.txt" 2>&1 >/dev/null | tail -1); }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
for _ in $(seq 1 "$runs"); do
  seconds "$work/small" >>"$work/small.t"
  seconds "$work/large" >>"$work/large.t"
done
small=$(median <"$work/small.t")
large=$(median <"$work/large.t")
echo "$cycles qorv3 cycles: $small s in a folder of 1 file, $large s in one of 50,001 files"
awk -v s="$small" -v l="$large" 'BEGIN {printf "large / small: %.2f\n", (s > 0 ? l / s : 0)}'

if command -v strace >/dev/null; then
  count() { (cd "$work/large" && strace -c -o "$work/$2.trace" "$qorv3" <"$work/$1" >/dev/null); }
  count cycles.txt many
  count none.txt none
  python3 - "$work/none.trace" "$work/many.trace" "$cycles" <<'PY'
import re, sys
def calls(path):
    out = {}
    for line in open(path):
        m = re.match(r'\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?(\w+)$', line)
        if m and m.group(2) != 'total':
            out[m.group(2)] = int(m.group(1))
    return out
none, many, n = calls(sys.argv[1]), calls(sys.argv[2]), int(sys.argv[3])
per = {k: (v - none.get(k, 0)) / n for k, v in many.items() if v > none.get(k, 0)}
print('system calls per cycle: %.1f (%s)' % (sum(per.values()), ', '.join(
    '%s %.2g' % (k, v) for k, v in sorted(per.items(), key=lambda kv: -kv[1]))))
PY
fi
