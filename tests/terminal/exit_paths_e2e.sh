#!/usr/bin/env bash
# Every way out of a program leaves the terminal as it was: the same
# `stty -g`, the normal screen (not the alternate one) and the cursor shown.
# The ways: its exit key Z, Ctrl-C, Ctrl-\ (SIGQUIT), Ctrl-Z then fg then Z,
# and SIGTERM, SIGHUP and SIGQUIT sent from outside; each with its exit
# status. A terminal type without an alternate screen is left blank.
# Usage: exit_paths_e2e.sh PROGRAM READY_TEXT
#   READY_TEXT: what the program's first screen shows when it is drawn.
set -euo pipefail
program=$(realpath "$1")
ready=$2
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup

tmux_shell

# start [AFTER]: runs the program from the shell, noting the terminal
# settings before, and after it AFTER (by default the exit status and the
# settings after), and waits for its screen.
after_run="echo ended-\$?; stty -g > $TMUX_DIR/after"
start() {
  rm -f "$TMUX_DIR/before" "$TMUX_DIR/after"
  tmux_run "clear; stty -g > $TMUX_DIR/before; $program; ${1-$after_run}"
  tmux_wait_for "$ready"
}

# finished WAY STATUS: the program ended with STATUS, and the terminal is
# whole again.
finished() {
  tmux_wait_for "ended-$2"
  tmux_wait_file "$TMUX_DIR/after"
  cmp -s "$TMUX_DIR/before" "$TMUX_DIR/after" ||
    fail "$1: stty -g was $(cat "$TMUX_DIR/before"), is $(cat "$TMUX_DIR/after")"
  [ "$(tmux_display '#{alternate_on}')" = 0 ] || fail "$1: still on the alternate screen"
  [ "$(tmux_display '#{cursor_flag}')" = 1 ] || fail "$1: the cursor is hidden"
  tmux_run 'echo "shell-works-$((6 * 7))"'
  tmux_wait_for "shell-works-42"
}

start
tmux_keys Z
finished "Z" 0

start
tmux_keys C-c
finished "Ctrl-C" 130

start
tmux_keys 'C-\'
finished "Ctrl-\\" 131

# Stopped, the shell goes on with the line: what follows is typed after fg.
start ":"
tmux_keys C-z
tmux_wait_for "Stopped"
[ "$(tmux_display '#{alternate_on}')" = 0 ] || fail "Ctrl-Z: still on the alternate screen"
tmux_run "stty -g > $TMUX_DIR/stopped"
tmux_wait_file "$TMUX_DIR/stopped"
cmp -s "$TMUX_DIR/before" "$TMUX_DIR/stopped" || fail "Ctrl-Z: the terminal is not the shell's"
tmux_run "clear; fg; $after_run"
tmux_wait_for "$ready"
tmux_keys Z
finished "Ctrl-Z, fg, Z" 0

for sig in TERM HUP QUIT; do
  start
  kill -"$sig" "$(tmux_child_pid)"
  case $sig in TERM) status=143 ;; HUP) status=129 ;; QUIT) status=131 ;; esac
  finished "SIG$sig" "$status"
done

# A terminal type without an alternate screen: the screen is cleared at the
# end and the shell goes on from the top left.
tmux_run "clear; TERM=linux $program; echo ended-\$?"
tmux_wait_for "$ready"
tmux_keys Z
tmux_wait_for "ended-0"
[ "$(tmux_row 0)" = "ended-0" ] || fail "TERM=linux: the old screen stayed"
[ -z "$(tmux_screen | sed -n '3,$p' | tr -d '[:space:]')" ] || fail "TERM=linux: the old screen stayed"

echo "exit paths of $(basename "$program"): all checks passed"
