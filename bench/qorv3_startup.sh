#!/usr/bin/env bash
# qorv3 next to qorv, measured in the same run, each in a new 80x25 tmux pane:
#   - time from starting the program until its first full screen is visible
#     (median of RUNS runs),
#   - peak resident memory (GNU time's "Maximum resident set size"),
#   - CPU time used while it waits two seconds for a key,
#   - redraws under a resize storm, a second, while SIGWINCH comes about
#     5,000 times a second: with the size unchanged, any write(2) to the
#     terminal (there should be none); with the size changing at every
#     signal, the whole-screen redraws (each starts by clearing the screen,
#     ESC [ H ESC [ J in tmux; clears less than 2 ms apart are one redraw).
#     Both counted with strace.
# Usage: bench/qorv3_startup.sh [build/release/bin]   (RUNS=n to change the run count)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/release/bin}")
runs=${RUNS:-20}
for tool in tmux /usr/bin/time python3 strace; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/install-deps.sh --bench)"; exit 1; }
done
for p in qorv qorv3; do
  [ -x "$bin/$p" ] || { echo "no $p in $bin (build it first)"; exit 1; }
done

. "$here/bench_lib.sh"

declare -A text=([qorv]="SEG: 0x...." [qorv3]="COMMAND?")
declare -A quit=([qorv]=z [qorv3]=Z)



declare -A startup
for name in qorv qorv3; do : >"$work/$name.times"; done
for ((i = 0; i < runs; i++)); do
  for name in qorv qorv3; do time_to_screen "${text[$name]}" "$bin/$name" >>"$work/$name.times"; done
done
for name in qorv qorv3; do startup[$name]=$(median <"$work/$name.times"); done


# SIGWINCH to pid about 5,000 times a second for SECONDS seconds; with a
# tty, the size of that terminal changes between 80x25 and 81x26 at each one
# (the kernel then sends the signal). Prints the signals sent.
storm() {
  python3 - "$@" <<'PY'
import fcntl, os, signal, struct, sys, termios, time
pid, seconds = int(sys.argv[1]), float(sys.argv[2])
tty = os.open(sys.argv[3], os.O_RDWR | os.O_NOCTTY) if len(sys.argv) > 3 else None
sizes = [struct.pack("HHHH", 25, 80, 0, 0), struct.pack("HHHH", 26, 81, 0, 0)]
n, start = 0, time.monotonic()
while time.monotonic() < start + seconds:
    while time.monotonic() < start + n / 5000:
        pass
    if tty is None:
        os.kill(pid, signal.SIGWINCH)
    else:
        fcntl.ioctl(tty, termios.TIOCSWINSZ, sizes[n % 2])
    n += 1
if tty is not None:
    fcntl.ioctl(tty, termios.TIOCSWINSZ, sizes[0])
print(n)
PY
}

# Peak resident memory, idle CPU and the resize storms: start under GNU
# time, wait, measure, quit.
declare -A idle same_signals same_writes change_signals change_writes
measure() {
  local name=$1
  start_timed "$name" "${text[$name]}" "$bin/$name"
  local pid tty before
  pid=$(pgrep -n -f -- "^$bin/$name\$")
  tty=$(tm display -p -t m '#{pane_tty}')
  sleep 0.5
  before=$(cpu_ticks "$pid")
  sleep 2
  idle[$name]=$(($(cpu_ticks "$pid") - before))

  local kind
  for kind in same change; do
    strace -q -tt -p "$pid" -e trace=write -e signal=none -o "$work/$name.$kind.strace" &
    local tracer=$!
    sleep 0.5
    if [ $kind = same ]; then
      same_signals[$name]=$(storm "$pid" 2)
    else
      change_signals[$name]=$(storm "$pid" 2 "$tty")
    fi
    sleep 0.2
    kill -INT $tracer
    wait $tracer || true
    if [ $kind = same ]; then
      same_writes[$name]=$(grep -c '^[0-9:.]* write(1,' "$work/$name.$kind.strace" || true)
    else
      # A write that a signal interrupted is traced again when it restarts:
      # only the one that ended counts.
      change_writes[$name]=$({ grep '^[0-9:.]* write(1, "\\33\[H\\33\[J' "$work/$name.$kind.strace" |
        grep -v ERESTART || true; } |
        awk '{split($1, t, ":"); s = t[1] * 3600 + t[2] * 60 + t[3]; if (s - last > 0.002) n++; last = s}
             END {print n + 0}')
    fi
  done

  tm send-keys -t m "${quit[$name]}"
  while tm has-session -t m 2>/dev/null; do sleep 0.05; done
  tm kill-server 2>/dev/null || true
}
for name in qorv qorv3; do measure "$name"; done

printf '%-6s %13s %13s %14s %26s %26s\n' program "startup (us)" "peak RSS KiB" "idle CPU/2s" \
  "same size: sig/s writes/s" "new size: sig/s redraws/s"
for name in qorv qorv3; do
  printf '%-6s %13s %13s %14s %15s %10s %15s %10s\n' "$name" "${startup[$name]}" "$(rss "$name")" \
    "${idle[$name]}" $((same_signals[$name] / 2)) $((same_writes[$name] / 2)) \
    $((change_signals[$name] / 2)) $((change_writes[$name] / 2))
done
python3 -c "import sys; q3,q,r3,r=map(float,sys.argv[1:]); print(f'ratios qorv3/qorv: startup {q3/q:.2f}, peak RSS {r3/r:.2f}')" \
  "${startup[qorv3]}" "${startup[qorv]}" "$(rss qorv3)" "$(rss qorv)"
