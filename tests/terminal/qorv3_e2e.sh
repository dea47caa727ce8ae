#!/usr/bin/env bash
# qorv3 end to end in a real terminal (tmux, 80x25): the start screen, file
# access, a file read past its end, byte edits, the write back, a page in
# HEX sent to the printer, a typed CP437 character, and Z; then the file and
# the printer file are checked byte for byte. Rows are 0-based.
# Usage: qorv3_e2e.sh PATH_TO_QORV3
set -euo pipefail
qorv3=$(realpath "$1")
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup
work=$TMUX_DIR

# expect_row N TEXT: row N is TEXT now (trailing blanks aside).
expect_row() {
  [ "$(tmux_row "$1")" = "$2" ] || fail "row $1 is '$(tmux_row "$1")', expected '$2'"
}

# DATA.BIN holds the bytes 0..99.
for i in $(seq 0 99); do printf "\\$(printf '%03o' "$i")"; done >"$work/DATA.BIN"

cat >"$work/run.sh" <<RUN
cd "$work" && QORV_PRINTER="$work/printer.txt" "$qorv3"
echo \$? >"$work/status.txt"
sleep 30
RUN
tmux_start "sh $work/run.sh"

# The start screen.
tmux_wait_for "COMMAND?"
expect_row 0 "    DEC     HEX     OCT     ASC       byte               Command Menu"
expect_row 3 "                                                           <A>dvance"
expect_row 12 "                                                           <Z>qox exit"
expect_row 14 "                                                       File access:  OFF"
expect_row 19 "                                                         Input is:  DEC"
expect_row 21 "                                                        QORV Version 3.0"
expect_row 23 "COMMAND?"
tmux_wait_display '#{cursor_x},#{cursor_y},#{cursor_flag}' "9,23,1"
# OFF and the input-type field in reverse video.
[ "$(tmux_cell_style 14 69)" = "d d 0 1" ] || fail "OFF is not in reverse video"
[ "$(tmux_cell_style 19 60)" = "d d 0 1" ] || fail "the input type is not in reverse video"
[ "$(tmux_cell_style 14 60)" = "d d 0 0" ] || fail "the file-access label is not normal"

# File access on, then read 50 bytes from byte 90 of the 100-byte file.
tmux_keys F
tmux_wait_for "File access:  O N"
tmux_keys R
tmux_wait_for "File to read:"
tmux_keys "a:data.bin" Enter
tmux_wait_for "The file is 100 bytes in length"
tmux_keys 90 Enter
tmux_wait_for "Number of bytes to read:"
tmux_keys 50 Enter
tmux_wait_for "Done!  10 bytes read."
tmux_wait_for "Exit to the command level (<Y>es)?"
tmux_keys Y
tmux_wait_for "COMMAND?"
expect_row 3 "     90      5A     132      Z           0                 <A>dvance"
expect_row 12 "     99      63     143      c           9                 <Z>qox exit"
expect_row 13 "      0       0       0      ^@         10"

# Edit bytes 0 and 1, then leave the edit on byte 2.
tmux_keys E
tmux_wait_for "Edit byte #?"
tmux_keys 0 Enter
tmux_wait_for "Change this byte?"
[ "$(tmux_cell_style 3 10)" = "d d 0 1" ] || fail "the offered line is not highlighted"
tmux_keys y
tmux_wait_for "Value?"
tmux_keys 200 Enter
tmux_wait_for "    200      C8     310     ...          0"
tmux_wait_for "Change this byte?"
tmux_keys y
tmux_wait_for "Value?"
tmux_keys 201 Enter
tmux_wait_for "    201      C9     311     ...          1"
tmux_wait_for "Change this byte?"
tmux_keys N
tmux_wait_for "COMMAND?"
expect_row 3 "    200      C8     310     ...          0                 <A>dvance"
expect_row 4 "    201      C9     311     ...          1                 <B>uffer"

# Write the 10 bytes back at byte 90.
tmux_keys W
tmux_wait_for "File to write to:"
tmux_keys DATA.BIN Enter
tmux_wait_for "The file is 100 bytes in length"
tmux_keys 90 Enter
tmux_wait_for "Number of bytes to write:"
tmux_keys 10 Enter
tmux_wait_for "Ready to write to DATA.BIN; <W>rite?"
tmux_keys W
tmux_wait_for "Done!  10 bytes written."
tmux_keys Y
tmux_wait_for "COMMAND?"

# A typed character of CP437 (é is 82h) is echoed as itself.
tmux_keys R
tmux_wait_for "File to read:"
tmux_type "é.bin"
tmux_keys Enter
tmux_wait_for "Unable to open é.bin"
tmux_keys Y
tmux_wait_for "COMMAND?"

# HEX input type, page 1 in page mode, printed.
tmux_keys I
tmux_wait_for "Change to:"
tmux_keys H
tmux_wait_for "Input is:  HEX"
tmux_keys P
tmux_wait_for "Page to start with (1-16)?"
tmux_keys 1 Enter
tmux_wait_for "How many pages to list?"
tmux_keys 1 Enter
tmux_wait_for "<ESC> to exit page mode"
expect_row 1 "Page  1 of  1.          FILE: é.bin         start/read:  90/10"
expect_row 2 "DRIVE = ?   LRN =    0"
expect_row 5 "[Byte    0]   C8  C9  5C  5D  5E  5F  60  61  62  63   0   0   0   0   0   0"
expect_row 20 "[Byte  240]    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0"
[ -e "$work/printer.txt" ] && fail "the printer file exists before anything was printed"
tmux_keys P
tmux_wait_file "$work/printer.txt"
tmux_keys Escape
tmux_wait_for "COMMAND?"
expect_row 3 "    200      C8     310     ...          0                 <A>dvance"
tmux_keys Z
tmux_wait_file "$work/status.txt"
[ "$(cat "$work/status.txt")" = 0 ] || fail "qorv3 exited with $(cat "$work/status.txt") after Z"
[ -z "$(tmux_screen | tr -d ' \n')" ] || fail "the screen was not cleared on Z"

# The file: bytes 90 and 91 changed, nothing else.
{
  for i in $(seq 0 89); do printf "\\$(printf '%03o' "$i")"; done
  printf '\310\311'
  for i in $(seq 92 99); do printf "\\$(printf '%03o' "$i")"; done
} >"$work/expected.bin"
cmp "$work/DATA.BIN" "$work/expected.bin" || fail "DATA.BIN does not hold the edited bytes"

# The printer file: the page as a text stream (CR LF line ends), the file
# name with its CP437 byte.
{
  printf '\r\nPage  1 of  1.          FILE: \202.bin         start/read:  90/10'
  printf '\r\nDRIVE = ?   LRN =    0\r\n\r\n\r\n'
  printf '[Byte    0]   C8  C9  5C  5D  5E  5F  60  61  62  63   0   0   0   0   0   0 \r\n'
  for r in $(seq 1 15); do
    printf '[Byte %4d]  ' $((r * 16))
    for c in $(seq 1 16); do printf '  0 '; done
    printf '\r\n'
  done
} >"$work/expected-printer.txt"
cmp "$work/printer.txt" "$work/expected-printer.txt" || fail "the printer file is not the page"

# A script on standard input drives it too, its end ends the run (as Z),
# and the screen is the console's bytes on standard output.
out=$(cd "$work" && printf '%s' 'FRDATA.BIN' $'\n' '0 5' $'\n' 'YZ' | "$qorv3") ||
  fail "the scripted run did not exit with 0"
grep -qF 'Done!  5 bytes read.' <<<"$out" || fail "the scripted read did not run"
printf 'F' | "$qorv3" >"$work/eof-out.txt" || fail "the end of input did not end the run cleanly"
[ "$(tail -c 10 "$work/eof-out.txt" | od -An -c | tr -d ' \n')" = '033[1;1H033[2J' ] ||
  fail "the end of input did not clear the screen as Z does"

echo "PASS: qorv3 end-to-end"
