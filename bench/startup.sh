#!/usr/bin/env bash
# Start-up and memory of qorv next to a terminal hex editor from Debian's
# packages (hexedit), measured in the same run:
#   - time from starting the program in a new 80x25 tmux pane until its first
#     full screen is visible (median of RUNS runs),
#   - peak resident memory (GNU time's "Maximum resident set size"),
#   - CPU time used while it waits two seconds for a key.
# Usage: bench/startup.sh [path/to/qorv]   (RUNS=n to change the run count)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
qorv=$(realpath "${1:-$here/../build/release/bin/qorv}")
runs=${RUNS:-20}
for tool in tmux hexedit /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/install-deps.sh --bench)"; exit 1; }
done
[ -x "$qorv" ] || { echo "no qorv at $qorv (build it first)"; exit 1; }

. "$here/bench_lib.sh"
head -c 65536 /dev/urandom >"$work/sample.bin"

# The last thing each program draws on its first screen.
qorv_text="SEG: 0x...."
hexedit_text="sample.bin"

declare -A startup
for name in qorv hexedit; do : >"$work/$name.times"; done
for ((i = 0; i < runs; i++)); do
  time_to_screen "$qorv_text" "$qorv" >>"$work/qorv.times"
  time_to_screen "$hexedit_text" hexedit sample.bin >>"$work/hexedit.times"
done
for name in qorv hexedit; do startup[$name]=$(median <"$work/$name.times"); done

# Peak resident memory and idle CPU: start under GNU time, wait, quit.
measure() {
  local name=$1 text=$2 quit=$3
  shift 3
  start_timed "$name" "$text" "$@"
  local pid
  pid=$(pgrep -n -f -- "$1" || true)
  local before after
  before=$(cpu_ticks "$pid")
  sleep 2
  after=$(cpu_ticks "$pid")
  echo $((after - before)) >"$work/$name.idle"
  tm send-keys -t m $quit
  while tm has-session -t m 2>/dev/null; do sleep 0.05; done
  tm kill-server 2>/dev/null || true
}
measure qorv "$qorv_text" z "$qorv"
measure hexedit "$hexedit_text" C-x hexedit sample.bin

printf '%-8s %14s %12s %16s\n' program "startup (us)" "peak RSS KiB" "idle CPU ticks/2s"
for name in qorv hexedit; do
  printf '%-8s %14s %12s %16s\n' "$name" "${startup[$name]}" "$(rss "$name")" "$(cat "$work/$name.idle")"
done
python3 -c "import sys; q,h,qr,hr=map(float,sys.argv[1:]); print(f'ratios qorv/hexedit: startup {q/h:.2f}, peak RSS {qr/hr:.2f}')" \
  "${startup[qorv]}" "${startup[hexedit]}" "$(rss qorv)" "$(rss hexedit)"
