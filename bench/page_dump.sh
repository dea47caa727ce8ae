#!/usr/bin/env bash
# The FILE DUMP of qorv's page operations on a 100 MiB random file with the
# printer on (the printer a file), next to xxd and hexdump -C writing their
# dumps of the same file to a file, all in the same run:
#   - qorv in an 80x25 tmux pane: from End in the setup form until the form
#     is back, the whole file shown and its dump in the printer file,
#   - qorv headless (bench/page_dump_bench.cpp: the same command, no terminal),
#   - xxd FILE > out and hexdump -C FILE > out.
# Prints seconds and MB/s of the file for each, and each one's time over
# qorv's (above 1: qorv was faster).
# Usage: bench/page_dump.sh [BUILD-DIR]   (default build/release, configured
# with -DQORV_BENCH=ON; MIB=n for another file size)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/release}")
qorv=$build/bin/qorv
headless=$build/bin/page_dump_bench
mib=${MIB:-100}
for tool in tmux xxd hexdump; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/install-deps.sh --bench)"; exit 1; }
done
[ -x "$qorv" ] && [ -x "$headless" ] ||
  { echo "no qorv or page_dump_bench in $build/bin (cmake -DQORV_BENCH=ON, then build)"; exit 1; }

. "$here/bench_lib.sh"
head -c $((mib * 1024 * 1024)) /dev/urandom >"$work/big.bin"
size=$(stat -c %s "$work/big.bin")
now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

# Seconds (in ns) a command takes, its output to a file.
time_tool() {
  local start end
  start=$(now)
  "$@" >"$work/tool.out"
  end=$(now)
  echo $((end - start))
}
declare -A took
took[xxd]=$(time_tool xxd "$work/big.bin")
took[hexdump -C]=$(time_tool hexdump -C "$work/big.bin")
rm -f "$work/tool.out"

start=$(now)
(cd "$work" && "$headless" big.bin printer-headless.txt >/dev/null)
end=$(now)
took[qorv headless]=$((end - start))
headless_bytes=$(stat -c %s "$work/printer-headless.txt")
rm -f "$work/printer-headless.txt"

# qorv in tmux: the settings typed into the form, then End.
shows() { tm capture-pane -p -t b 2>/dev/null | grep -qF -- "$1"; }
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  until shows "$1"; do
    ((SECONDS < deadline)) || { echo "qorv never showed: $1" >&2; tm capture-pane -p -t b >&2; exit 1; }
    sleep 0.01
  done
}
keys() { tm send-keys -t b "$@"; }
tm new-session -d -s b -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 QORV_PRINTER=$work/printer-tmux.txt $qorv"
wait_for "SEG: 0x...."
keys P
wait_for "FILE DUMP:   OFF"
keys Space Down Down Down Down Space DC  # PRINTER on; FILE NAME
tm send-keys -t b -l big.bin
keys Enter
wait_for "FILE NAME:   BIG.BIN"
keys Down Down Down Down Down Down Down Down Space      # ACCESS MODE: FILE
keys Down Down Space Space Space Down Space             # DISPLAY MODE: HEX; FILE DUMP on
wait_for "FILE DUMP:   ON"
wait_for "DISPLAY MODE:   HEX"
start=$(now)
keys End
wait_for "$(printf 'FILE END:   %8u' "$size")" 600
end=$(now)
took[qorv in tmux]=$((end - start))
tmux_bytes=$(stat -c %s "$work/printer-tmux.txt")
keys Escape
sleep 0.2
keys z

[ "$tmux_bytes" = "$headless_bytes" ] || echo "warning: the printer files differ in size ($tmux_bytes, $headless_bytes)"
echo "FILE DUMP of $mib MiB ($size bytes), printer on; qorv's printer file: $tmux_bytes bytes"
printf '%-14s %9s %9s %14s\n' program seconds "MB/s" "time / qorv's"
for name in "qorv in tmux" "qorv headless" xxd "hexdump -C"; do
  ns=${took[$name]}
  printf '%-14s %9s %9s %14s\n' "$name" "$(seconds "$ns")" \
    "$(awk -v b="$size" -v ns="$ns" 'BEGIN { printf "%.1f", b / (ns / 1e9) / 1e6 }')" \
    "$(awk -v ns="$ns" -v q="${took[qorv in tmux]}" 'BEGIN { printf "%.2f", ns / q }')"
done
