#!/usr/bin/env bash
# qorv end to end in a real terminal: tmux at 80x25 runs the program, keys
# are typed into it and the screen is read back. Rows are 0-based.
# Usage: qorv_e2e.sh path/to/qorv
set -euo pipefail
qorv=$1
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup

# Without a terminal it says so and fails.
if out=$("$qorv" </dev/null 2>&1 >/dev/null); then fail "ran without a terminal"; fi
case $out in *terminal*) ;; *) fail "no word of the terminal on stderr: $out" ;; esac
"$qorv" --help | grep -q "Usage: qorv" || fail "--help"
[ "$("$qorv" --version)" = "qorv 4.0" ] || fail "--version"

top_row="╔$(printf '═%.0s' $(seq 35))QORV V4.0$(printf '═%.0s' $(seq 34))╗"
status_start="╚══ GM: OFF / BUF: BUF / SEG: 0x.... / ══"

# frame_at ROW COL: the character at a cell.
frame_at() {
  local LC_ALL=C.UTF-8 line
  line=$(tmux_row "$1")
  echo "${line:$2:1}"
}

check_session() {
  local args=$1
  tmux_shell
  local stty_before
  tmux_run "stty -g > $TMUX_DIR/stty.before; cd $TMUX_DIR && $qorv $args; echo qorv-ended-\$?"
  tmux_wait_for "SEG: 0x...."
  stty_before=$(cat "$TMUX_DIR/stty.before")

  [ "$(tmux_row 0)" = "$top_row" ] || fail "title row: $(tmux_row 0)"
  tmux_row 1 | grep -qF "╔══I N T E R F A C E═╗" || fail "command panel"
  tmux_row 24 | grep -qF "$status_start" || fail "status line"

  tmux_keys V
  tmux_wait_for "BBYTE  DEC  OCT  HX  ASC"
  [ "$(frame_at 12 1)" = "░" ] || fail "left view not light"
  tmux_row 2 | grep -qF "░     0    0    0   0      ░" || fail "first byte line"

  tmux_keys v
  tmux_wait_row 1 "║▓▓BBYTE  DEC  OCT  HX  ASC▓▓░░BBYTE  DEC  OCT  HX  ASC░░╔══I N T E R F A C E═╗║"

  tmux_keys V
  tmux_wait_for "DELETE A WINDOW VIEW FIRST!"
  tmux_keys x
  tmux_wait_gone "DELETE A WINDOW VIEW FIRST!"

  tmux_keys F1
  tmux_wait_row 1 "║░░BBYTE  DEC  OCT  HX  ASC░░▓▓BBYTE  DEC  OCT  HX  ASC▓▓╔══I N T E R F A C E═╗║"
  tmux_keys F2
  tmux_wait_row 1 "║▓▓BBYTE  DEC  OCT  HX  ASC▓▓░░BBYTE  DEC  OCT  HX  ASC░░╔══I N T E R F A C E═╗║"

  tmux_keys Escape  # closes the right view; the left one becomes active
  tmux_wait_row 1 "║░░BBYTE  DEC  OCT  HX  ASC░░                            ╔══I N T E R F A C E═╗║"

  tmux_keys Space
  tmux_wait_for "QORV COMMAND MENU"
  local items
  items=$(tmux_screen | grep -cE "║   (BUFFER OPERATIONS|CHANGE BUFFER|EDIT THE BUFFER|PAGE OPERATIONS|READ INTO THE BUFFER|VIEW A WINDOW|WRITE FROM THE BUFFER|MOVE BUFFER<->MEMORY|QORV EXIT) ")
  [ "$items" = 9 ] || fail "menu shows $items items"
  tmux_keys Escape
  tmux_wait_gone "QORV COMMAND MENU"

  tmux_keys M-g
  tmux_wait_for " GM: ON  /"
  tmux_keys M-g
  tmux_wait_for " GM: OFF /"

  tmux_keys z
  tmux_wait_for "qorv-ended-0"
  tmux_run "stty -g > $TMUX_DIR/stty.after; echo shell-works-\$((6 * 7))"
  tmux_wait_for "shell-works-42"
  [ "$(cat "$TMUX_DIR/stty.after")" = "$stty_before" ] || fail "terminal modes not restored"
  tm kill-session -t test
}

check_session ""

# Colour: frames in colours of their own; black and white: reverse video,
# no colour but the terminal's white and black.
tmux_start "$qorv"
tmux_wait_for "SEG: 0x...."
read -r fg bg _ <<<"$(tmux_cell_style 0 10)"
[ "$bg" != d ] && [ "$fg" != "$bg" ] || fail "colour frame style: $fg $bg"
tmux_keys z
tm kill-session -t test 2>/dev/null || true

check_session "bw"
tmux_start "$qorv bw"
tmux_wait_for "SEG: 0x...."
read -r fg bg bold reverse <<<"$(tmux_cell_style 0 10)"
case "$fg $bg $reverse" in "d d 1" | "7 0 1" | "d 0 1" | "7 d 1") ;; *) false ;; esac || fail "black-and-white frame style: $fg $bg $bold $reverse"
tmux_keys z

# Ctrl-C and SIGTERM end the program and give the terminal back.
tm kill-session -t test 2>/dev/null || true
tmux_shell
modes="stty -a | grep -qw -- -icanon && echo raw-mode || echo line-mode"
tmux_run "cd $TMUX_DIR && $qorv; echo after-ctrl-c-\$?; $modes"
tmux_wait_for "SEG: 0x...."
tmux_keys C-c
tmux_wait_for "after-ctrl-c-130"
tmux_wait_for "line-mode"
tmux_run "clear; $qorv; echo after-term-\$?; $modes"
tmux_wait_for "SEG: 0x...."
shell_pid=$(tmux_display '#{pane_pid}')
pkill -TERM -P "$shell_pid" || fail "no qorv to signal"
tmux_wait_for "after-term-143"
tmux_wait_for "line-mode"

echo "qorv end-to-end: all checks passed"
