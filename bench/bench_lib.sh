# What the benchmark scripts share, to be sourced by them: the tmux helpers
# of the end-to-end tests, with their private tmux server (tm) and a
# temporary folder, $work, both removed on exit.

. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/tmux_lib.sh"
tmux_setup
work=$TMUX_DIR

# time_to_screen TEXT CMD...: microseconds from starting CMD in a new 80x25
# pane until capture-pane shows TEXT.
time_to_screen() {
  local text=$1
  shift
  local start end
  start=$(date +%s%N)
  tm new-session -d -s b -x 80 -y 25 -c "$work" "$@"
  until tm capture-pane -p -t b 2>/dev/null | grep -qF -- "$text"; do
    (($(date +%s%N) - start < 10000000000)) || { echo "no screen from: $*" >&2; exit 1; }
  done
  end=$(date +%s%N)
  tm kill-server 2>/dev/null || true
  echo $(((end - start) / 1000))
}

# The median of the numbers on standard input.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# start_timed NAME TEXT CMD...: CMD in a new 80x25 pane "m" under GNU time
# (its report in $work/NAME.time), once capture-pane shows TEXT.
start_timed() {
  local name=$1 text=$2
  shift 2
  tm new-session -d -s m -x 80 -y 25 -c "$work" /usr/bin/time -v -o "$work/$name.time" "$@"
  local deadline=$((SECONDS + 10))
  until tm capture-pane -p -t m 2>/dev/null | grep -qF -- "$text"; do
    ((SECONDS < deadline)) || { echo "no screen from: $*" >&2; exit 1; }
    sleep 0.01
  done
}

# CPU ticks (user and system) a process has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The peak resident memory, in KiB, that GNU time reported for NAME.
rss() { awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$1.time"; }
