#!/usr/bin/env bash
# Both programs on terminals of other sizes and in a locale that is not
# UTF-8, in tmux: 80x24 shows 24 of the 25 rows (qorv leaves out its title
# row, qorv3 its 25th row unless the cursor is on it), larger terminals the
# screen at the top left, smaller ones a message that says how to quit, and
# a resize in the middle of a dialogue brings the dialogue back whole.
# Whole screens are compared with golden files (QORV_REGENERATE_GOLDEN=1
# writes them). Usage: sizes_e2e.sh QORV QORV3
set -euo pipefail
qorv=$(realpath "$1")
qorv3=$(realpath "$2")
golden=$(cd "$(dirname "$0")" && pwd)/golden/screens
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup

# run NAME PROGRAM [ARGS]: PROGRAM in a new window; its exit status goes to
# the file NAME.status.
run() {
  local name=$1
  shift
  rm -f "$TMUX_DIR/$name.status"
  printf 'cd "%s" && "%s" "$@"\necho $? >"%s/%s.status"\nsleep 30\n' \
    "$TMUX_DIR" "$1" "$TMUX_DIR" "$name" >"$TMUX_DIR/$name.sh"
  shift
  tmux_start "sh $TMUX_DIR/$name.sh $*"
}

# ended NAME STATUS: the program ended with STATUS.
ended() {
  tmux_wait_file "$TMUX_DIR/$1.status"
  [ "$(cat "$TMUX_DIR/$1.status")" = "$2" ] || fail "$1 ended with $(cat "$TMUX_DIR/$1.status")"
  tm kill-session -t test
}

# too_small PROGRAM: the size message, and keys other than Z dropped.
too_small() {
  tmux_resize 60 20
  tmux_wait_for "$1 needs a terminal of at least 80 x 24;"
  tmux_wait_for "this one is 60 x 20;"
  tmux_wait_for "Ctrl-C or Z quits"
  tmux_keys x
}

# qorv at 80x24: no title row; the command menu survives a resize.
TMUX_ROWS=24 run qorv-80x24 "$qorv"
tmux_wait_for "SEG: 0x...."
tmux_expect_screen "$golden/qorv-80x24.txt"
tmux_keys Space
tmux_wait_for "QORV COMMAND MENU"
too_small qorv
tmux_resize 80 24
tmux_wait_for "QORV COMMAND MENU"
tmux_expect_screen "$golden/qorv-80x24-menu.txt"
tmux_keys Escape
tmux_wait_gone "QORV COMMAND MENU"
# Larger: the whole screen at the top left.
tmux_resize 100 40
tmux_wait_for "QORV V4.0"
tmux_expect_screen "$golden/qorv-100x40.txt"
# Too small, Z ends it as the exit command does.
too_small qorv
tmux_keys Z
ended qorv-80x24 0

# qorv in the C locale: line drawing and ASCII, every row 80 columns.
TMUX_LANG=C run qorv-c "$qorv"
tmux_wait_for "SEG: 0x...."
tmux_keys V
tmux_wait_for "BBYTE  DEC  OCT  HX  ASC"
tmux_expect_screen "$golden/qorv-lang-c.txt"
for r in $(seq 0 24); do
  line=$(tmux_screen | sed -n "$((r + 1))p")
  [ "${#line}" = 80 ] || fail "row $r is ${#line} columns wide in the C locale"
done
# The frames are the terminal's line-drawing characters (shifted out).
tm capture-pane -e -p -t test | grep -q $'\x0e' || fail "no line-drawing characters"
tmux_keys Z
ended qorv-c 0

# qorv3 at 80x24: rows 1-24 of the PC; while the cursor is on row 25, rows
# 2-25. A resize in the middle of a dialogue.
TMUX_ROWS=24 run qorv3-80x24 "$qorv3"
tmux_wait_for "COMMAND?"
tmux_expect_screen "$golden/qorv3-80x24.txt"
tmux_keys P
tmux_wait_for "Page to start with (1-16)?"
tmux_keys 1 Enter
tmux_wait_for "How many pages to list?"
tmux_expect_screen "$golden/qorv3-80x24-row25.txt"
too_small qorv3
tmux_resize 80 25
tmux_wait_for "How many pages to list?"
tmux_expect_screen "$golden/qorv3-80x25-row25.txt"
tmux_keys 1 Enter
tmux_wait_for "<ESC> to exit page mode"
tmux_keys Escape
tmux_wait_for "COMMAND?"
tmux_resize 100 40
tmux_wait_for "Command Menu"
tmux_expect_screen "$golden/qorv3-100x40.txt"
too_small qorv3
tmux_keys Z
ended qorv3-80x24 0

# qorv3 in the C locale: the same screen.
TMUX_LANG=C run qorv3-c "$qorv3"
tmux_wait_for "COMMAND?"
tmux_expect_screen "$golden/qorv3-lang-c.txt"
tmux_keys Z
ended qorv3-c 0

echo "sizes and locales: all checks passed"
