#!/usr/bin/env bash
# VALUES (I) and DIFFERENCE (D) on the real program in tmux at 80x25: the
# numbers at the left view's first line and the file byte they came from,
# the closed-view errors, two moves to the next difference and none found.
# Screen rows are 0-based; the command panel's interior row r is screen row
# 2 + r, its column c screen column 58 + c; view line n is screen row 2 + n.
# Usage: values_difference_e2e.sh path/to/qorv
set -euo pipefail
qorv=$(realpath "$1")
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup

work=$TMUX_DIR/work
mkdir -p "$work"

# data.bin: 512 bytes of a 100-byte period whose first four bytes are
# 34 12 FF 80 (the others their own index), but byte 300 (from 0) is EE.
python3 - "$work/data.bin" <<'EOF'
import sys
block = bytes([0x34, 0x12, 0xFF, 0x80]) + bytes(range(4, 100))
data = bytearray((block * 6)[:512])
data[300] = 0xEE
open(sys.argv[1], "wb").write(data)
EOF

# panel_row R: interior row R of the command panel from column 1, trimmed.
panel_row() {
  local LC_ALL=C.UTF-8 row
  row=$(tmux_screen | sed -n "$(($1 + 3))p")
  row=${row:59:19}
  echo "${row%"${row##*[! ]}"}"
}
expect_panel() {
  [ "$(panel_row "$1")" = "$2" ] || fail "panel row $1 is [$(panel_row "$1")], not [$2]"
}
# view_line K N: the 26 characters of line N of view K (1 left, 2 right).
view_line() {
  local LC_ALL=C.UTF-8 row
  row=$(tmux_screen | sed -n "$(($2 + 3))p")
  if [ "$1" = 1 ]; then echo "${row:2:26}"; else echo "${row:30:26}"; fi
}
wait_view_line() {
  local deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  while [ "$(view_line "$1" "$2")" != "$3" ]; do
    [ $SECONDS -lt $deadline ] || fail "view $1 line $2 is [$(view_line "$1" "$2")], not [$3]"
    sleep 0.05
  done
}
# field TEXT: a field that shows a value: emptied, TEXT typed, Enter.
field() {
  tmux_keys DC
  tmux_run "$1"
}
# error_box TEXT KEY: the box shows TEXT and KEY closes it.
error_box() {
  tmux_wait_for "$1"
  tmux_keys "$2"
  tmux_wait_gone "$1"
}
advance() {
  tmux_keys B
  tmux_wait_for "OPERATION:"
  tmux_keys a
  tmux_wait_for "ADVANCE TO:"
  tmux_run "$1"
  tmux_wait_gone "ADVANCE TO:"
}

tmux_start "sh -c 'cd $work && exec $qorv'"
tmux_wait_for "SEG: 0x...."

# No view yet.
tmux_keys I
error_box " OPEN A WINDOW!" x

# READ the file's 512 bytes to position 0; the left view opens.
tmux_keys R
tmux_wait_for "ACCESS BY:"
tmux_keys f
tmux_wait_for "DRIVE/PATH/FILENAME"
field data.bin
tmux_wait_for "FILE ST:"
field 1
field 512
field 0
tmux_wait_for "<R>ead?"
tmux_keys r
tmux_wait_for "XFERED:   512"
tmux_keys x
tmux_wait_gone "PAUSED..."

# VALUES at position 100, which holds file byte 101 and 34 12 FF 80 04 05 06 07.
advance 100
wait_view_line 1 0 "   100   52   64  34   4  "
tmux_keys i
tmux_wait_for "VALUES"
expect_panel 5 "POS:   0x0064"
expect_panel 6 "DATA.BIN"
expect_panel 7 "BYTE:  101"
expect_panel 9 "U16 LE:4660"
expect_panel 10 "S16 LE:4660"
expect_panel 11 "U16 BE:13330"
expect_panel 12 "S16 BE:13330"
expect_panel 13 "U32 LE:2164199988"
expect_panel 14 "S32 LE:-2130767308"
expect_panel 15 "U32 BE:873660288"
expect_panel 16 "S32 BE:873660288"
expect_panel 17 "64 LE:"
expect_panel 18 "0706050480FF1234"
expect_panel 19 "64 BE:"
expect_panel 20 "3412FF8004050607"
# The V that closes it opens no view.
tmux_keys V
tmux_wait_gone "VALUES"
sleep 0.3
[ "$(view_line 2 0)" = "$(printf '%26s')" ] || fail "the key that closed VALUES went on: $(view_line 2 0)"

# DIFFERENCE with the right view closed.
tmux_keys d
error_box "RIGHT WINDOW UNASSIGNED!" x

# The right view on the same buffer from position 0: the left view (from
# 100) and it agree until the left reaches byte 300, at k = 200.
tmux_keys V
wait_view_line 2 0 "     0   52   64  34   4  "
tmux_keys D
wait_view_line 1 0 "   300  238  356  EE  ... "
wait_view_line 2 0 "   200   52   64  34   4  "
# From there the right view reaches byte 300 first, at k = 100.
tmux_keys d
wait_view_line 1 0 "   400   52   64  34   4  "
wait_view_line 2 0 "   300  238  356  EE  ... "

# Both views from 400: the same bytes all the way round.
advance 400
wait_view_line 2 0 "   400   52   64  34   4  "
tmux_keys D
error_box "NO DIFFERENCE FOUND!" x
wait_view_line 1 0 "   400   52   64  34   4  "
wait_view_line 2 0 "   400   52   64  34   4  "

tmux_keys z
tm kill-session -t test 2>/dev/null || true
echo "qorv VALUES and DIFFERENCE end-to-end: all checks passed"
