#!/usr/bin/env bash
# qorv's buffer operations end to end, as a newcomer runs them: tmux at
# 80x25 runs the real program, which reads a file into the buffer, copies,
# fills, XORs, matches, scans and exchanges bytes, and writes the buffer to
# another file, whose bytes are then compared with what the operations must
# give. Then FILL in memory mode on segment B800 changes the screen itself.
# Screen rows are 0-based; view line n is screen row 2 + n.
# Usage: qorv_bufops_e2e.sh path/to/qorv
set -euo pipefail
qorv=$(realpath "$1")
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup

work=$TMUX_DIR/work
mkdir -p "$work"

# bytes V...: the bytes with those values, each 0 to 255.
bytes() {
  local v
  for v in "$@"; do printf "\\$(printf %03o "$v")"; done
}

# in.bin holds the values 0 to 255 in order; out.bin exists, empty, for WRITE.
bytes $(seq 0 255) >"$work/in.bin"
: >"$work/out.bin"

# view_line N: the 26 characters of line N of the left view.
view_line() {
  local LC_ALL=C.UTF-8 row
  row=$(tmux_screen | sed -n "$(($1 + 3))p")
  echo "${row:2:26}"
}

# wait_view_line N TEXT: until line N of the left view is TEXT, with only
# that view open and the command panel empty.
wait_view_line() {
  tmux_wait_row $(($1 + 2)) "║░$2░$(printf '%28s')║$(printf '%20s')║║"
}

# answer TEXT...: each TEXT typed into the field at hand, then Enter.
answer() {
  local t
  for t in "$@"; do
    tmux_type "$t"
    tmux_keys Enter
  done
}

# edit_field TEXT: a field that shows a value: cleared, TEXT typed, Enter.
edit_field() {
  tmux_keys DC
  answer "$1"
}

# transfer R|W NAME: READ or WRITE of the file NAME's bytes 1 to 256 with
# buffer positions 0 to 255.
transfer() {
  tmux_keys "$1"
  tmux_wait_for "ACCESS BY:"
  tmux_keys f
  tmux_wait_for "DRIVE/PATH/FILENAME"
  edit_field "$2"
  tmux_wait_for "FILE ST:"
  edit_field 1
  edit_field 256
  edit_field 0
  if [ "$1" = R ]; then tmux_wait_for "<R>ead?"; else tmux_wait_for "<W>rite?"; fi
  tmux_keys "$(echo "$1" | tr RW rw)"
  tmux_wait_for "XFERED:   256"
  tmux_keys x
  tmux_wait_gone "PAUSED..."
}

# operation LETTER: BUFFER OPERATIONS and the operation's letter in its menu.
operation() {
  tmux_keys B
  tmux_wait_for "OPERATION:"
  tmux_keys "$1"
  tmux_wait_gone "OPERATION:"
}

tmux_start "sh -c 'cd $work && exec $qorv'"
tmux_wait_for "SEG: 0x...."

# READ opens the left view and brings the file's bytes in.
transfer R in.bin
wait_view_line 1 "     1    1    1   1   ^A "

# COPY 20 bytes from 0 onto 10: the runs overlap, and 10 to 29 get 0 to 19.
operation c
tmux_wait_for "SOURCE:"
answer 0 10 20
wait_view_line 0 "    10    0    0   0      "
wait_view_line 19 "    29   19   23  13   ^S "
wait_view_line 20 "    30   30   36  1E   ^^ "

# FILL 40 to 44 with Z, typed as one key in ASC mode.
operation f
tmux_wait_for "START BYTE:"
answer 40 5
tmux_wait_for "FILL WITH:"
tmux_type Z
wait_view_line 0 "    40   90  132  5A   Z  "
wait_view_line 4 "    44   90  132  5A   Z  "
wait_view_line 5 "    45   45   55  2D   -  "

# LOGICALS: XOR FF on 100 to 103.
operation l
tmux_wait_for "L-MODE:"
tmux_keys x
tmux_wait_for "START BYTE:"
answer 100 4
tmux_wait_for "LOGICAL BYTE:"
answer ff
wait_view_line 0 "   100  155  233  9B  ... "
wait_view_line 3 "   103  152  230  98  ... "
wait_view_line 4 "   104  104  150  68   h  "

# MATCH the copied run (0 to 19 at 10) from FROM BYTE 11: it starts just
# before FROM BYTE, so it is found after every other position.
operation m
tmux_wait_for "SOURCE:"
tmux_keys l
tmux_wait_for "DESTINATION:"
tmux_keys l
tmux_wait_for "MATCH BYTE:"
answer 10 20
tmux_wait_for "FROM BYTE:"
answer 11
wait_view_line 0 "    10    0    0   0      "
tmux_wait_gone "SEARCHING..."

# SCAN moves the view on its own until End.
operation s
tmux_wait_for "SCANNING..."
wait_view_line 0 "    12    2    2   2   ^B "
tmux_keys End
tmux_wait_gone "SCANNING..."
stopped=$(view_line 0)
sleep 0.5
[ "$(view_line 0)" = "$stopped" ] || fail "the scan went on after End"

# EXCHANGE 200 to 205 with 250 to 255.
operation e
tmux_wait_for "SOURCE:"
answer 200 250 6
wait_view_line 0 "   250  200  310  C8  ... "

# WRITE the buffer's first 256 bytes to out.bin, and compare.
transfer W out.bin
want=$(seq 0 255)
expected=()
for v in $want; do expected+=("$v"); done
for k in $(seq 0 19); do expected[10 + k]=$k; done
for p in 40 41 42 43 44; do expected[p]=90; done
for p in 100 101 102 103; do expected[p]=$((255 - p)); done
for k in $(seq 0 5); do
  expected[200 + k]=$((250 + k))
  expected[250 + k]=$((200 + k))
done
bytes "${expected[@]}" >"$work/expected.bin"
cmp "$work/expected.bin" "$work/out.bin" || fail "out.bin is not what the operations give"

# Memory mode on segment B800: FILL of offsets 0 and 1 puts a Q with the
# attribute Q into the top left cell of the screen.
tmux_keys C
tmux_wait_for "SEGMENT:"
answer B800
tmux_wait_for " BUF: MEM / SEG: 0xB800"
operation f
tmux_wait_for "START BYTE:"
answer 0 2
tmux_wait_for "FILL WITH:"
tmux_type Q
tmux_wait_for "Q═══"
[ "$(view_line 0)" = "<    0>  81  121  51   Q  " ] || fail "memory view line 0: $(view_line 0)"

tmux_keys z
tm kill-session -t test 2>/dev/null || true
echo "qorv buffer operations end-to-end: all checks passed"
