#!/usr/bin/env bash
# A program under an interactive shell's job control, and a terminal that
# goes away. Stopped with Ctrl-Z, `kill %1` and `kill -HUP %1` end it at
# once with 143 and 129 and the terminal settings as before; continued in
# the background (bg) it stays running and `fg` brings its screen back; a
# shell hung up with it stopped ends it with 129; a terminal closed under it
# (SIGHUP ignored, so that only the end of its input tells) ends it with
# 129. Started in the background, it waits for the foreground.
# Usage: job_control_e2e.sh PROGRAM READY_TEXT
set -euo pipefail
program=$(realpath "$1")
ready=$2
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup
if ! command -v bash >/dev/null 2>&1; then
  echo "bash is not installed: skipped"
  exit 77
fi

interactive_bash() {
  tmux_start "env PS1='\$ ' bash --norc --noprofile -i"
  tmux_wait_for '$'
}

# stopped: the program runs from the shell and is stopped with Ctrl-Z. A
# shell between them, which outlives the signals sent to the job, writes
# the program's status to $TMUX_DIR/status.
# (The shell's "Stopped" may not stay on the screen: the shell can see the
# job stop, by the shell between, before the program has left the
# alternate screen.)
stopped() {
  rm -f "$TMUX_DIR/before" "$TMUX_DIR/after" "$TMUX_DIR/status"
  tmux_run "clear; stty -g > $TMUX_DIR/before; bash -c 'trap : HUP TERM; $program; echo \$? > $TMUX_DIR/status'"
  tmux_wait_for "$ready"
  tmux_keys C-z
  wait_stopped "Ctrl-Z"
}

# wait_stopped WHAT: until the program (the child of the shell between) is
# stopped.
wait_stopped() {
  local pid="" deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  until [ -n "$pid" ] && [[ "$(ps -o stat= -p "$pid")" == T* ]]; do
    [ $SECONDS -lt $deadline ] || fail "$1: the program did not stop"
    sleep 0.05
    pid=$(pgrep -P "$(tmux_child_pid)" | head -1) || true
  done
}

# ended WHAT STATUS: the program ended with STATUS.
ended() {
  tmux_wait_file "$TMUX_DIR/status"
  [ "$(cat "$TMUX_DIR/status")" = "$2" ] || fail "$1: status $(cat "$TMUX_DIR/status")"
}

# same_settings WHAT: the shell's terminal settings are as they were.
same_settings() {
  tmux_wait_file "$TMUX_DIR/after"
  cmp -s "$TMUX_DIR/before" "$TMUX_DIR/after" ||
    fail "$1: stty -g was $(cat "$TMUX_DIR/before"), is $(cat "$TMUX_DIR/after")"
}

interactive_bash
for way in "TERM 143" "HUP 129"; do
  set -- $way
  stopped
  tmux_run "clear; kill -$1 %1"
  ended "kill -$1 %1" "$2"
  tmux_run "stty -g > $TMUX_DIR/after"
  same_settings "kill -$1 %1"
done

# Started in the background it waits, stopped, until the foreground,
# touching nothing; kill %1 ends it there.
rm -f "$TMUX_DIR/before" "$TMUX_DIR/after" "$TMUX_DIR/status"
tmux_run "clear; stty -g > $TMUX_DIR/before; bash -c 'trap : HUP TERM; $program; echo \$? > $TMUX_DIR/status' &"
wait_stopped "started with &"
tmux_run "clear; kill %1"
ended "kill %1 of a background start" 143
tmux_run "stty -g > $TMUX_DIR/after"
same_settings "kill %1 of a background start"

# In the background it goes on running and leaves the terminal alone.
stopped
tmux_run "clear; bg; sleep 0.5; jobs; stty -g > $TMUX_DIR/after"
tmux_wait_file "$TMUX_DIR/after"
tmux_wait_for "Running"
tmux_shows "Stopped" && fail "bg: the program stopped again"
same_settings "bg"
tmux_run "clear; fg"
tmux_wait_for "$ready"
tmux_keys Z
ended "bg, fg, Z" 0
tm kill-server

# The shell is hung up (its window closed) while the program is stopped:
# it sends the job SIGHUP, SIGTERM and SIGCONT.
interactive_bash
stopped
kill -HUP "$(tmux_display '#{pane_pid}')"
ended "shell hung up" 129
tm kill-server >/dev/null 2>&1 || true

# The terminal closes under the program (its window is killed).
rm -f "$TMUX_DIR/status"
tmux_start "sh -c 'trap \"\" HUP; $program; echo \$? > $TMUX_DIR/status'"
tmux_wait_for "$ready"
tm kill-server
ended "hangup" 129

echo "job control of $(basename "$program"): all checks passed"
