#!/usr/bin/env bash
# The system calls of one qorv3 read-edit-write cycle of 4 KiB: strace -c
# over CYCLES cycles (bench/cycles_lib.sh has the script) less a run of
# none, in a folder of 50,000 other files. bench/big_folder.sh times the
# same cycles there and in a normal folder. Then the system calls of one
# qorv3 record write (drive A an image file), with the journal of writes
# off and with it on in a folder of its own: strace -f -c over RECORDS
# record writes less a run of none.
# Usage: bench/cycle_syscalls.sh [BUILD-DIR]   (default build/release; CYCLES=n RECORDS=n)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qorv3=$(realpath "${1:-$here/../build/release}")/bin/qorv3
[ -x "$qorv3" ] || { echo "no qorv3 in ${1:-build/release}/bin"; exit 1; }
command -v strace >/dev/null || { echo "needs strace (bash scripts/install-deps.sh --bench)"; exit 1; }
cycles=${CYCLES:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/cycles_lib.sh"
cycle_script "$cycles" >"$work/cycles.txt"
cycle_script 0 >"$work/none.txt"
mkdir "$work/big"
(cd "$work/big" && seq -f 'f%05g.dat' 1 50000 | xargs touch && head -c 8192 /dev/zero >DATA.BIN)
count() { (cd "$work/big" && strace -f -c -o "$work/$2.trace" "$qorv3" <"$work/$1" >/dev/null); }
count cycles.txt many
count none.txt none
per_cycle() {
  python3 - "$work/$1.trace" "$work/$2.trace" "$3" "$4" <<'PY'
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
print('%s: %.1f (%s)' % (sys.argv[4], sum(per.values()), ', '.join(
    '%s %.2g' % (k, v) for k, v in sorted(per.items(), key=lambda kv: -kv[1]))))
PY
}
per_cycle none many "$cycles" "system calls per cycle"

# Record 3 of drive A written RECORDS times (file access stays off).
records=${RECORDS:-200}
head -c 8192 /dev/zero >"$work/a.img"
{ for ((v = 0; v < records; v++)); do printf 'WA3\nW'; done; printf 'Z'; } >"$work/records.txt"
printf 'Z' >"$work/no-records.txt"
mkdir -m 700 "$work/journal"
for journal in off "$work/journal"; do
  name=$([ "$journal" = off ] && echo off || echo on)
  for run in records no-records; do
    QORV_JOURNAL=$journal QORV_DRIVE_A="$work/a.img" \
      strace -f -c -o "$work/$run-$name.trace" "$qorv3" <"$work/$run.txt" >/dev/null
  done
  per_cycle "no-records-$name" "records-$name" "$records" \
    "system calls per qorv3 record write on an image, journal $name"
done
echo "goal: at most 25 system calls a record write with the journal on"
