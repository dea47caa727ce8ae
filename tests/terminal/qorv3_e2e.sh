#!/usr/bin/env bash
# End-to-end run of qorv3 in a real terminal (tmux, 80x25): the start screen,
# file access, a file read past its end, byte edits, the write back, and a
# page in HEX sent to the printer; then the file and the printer file are
# checked byte for byte. Usage: qorv3_e2e.sh PATH_TO_QORV3
set -u

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

QORV3=$(realpath "$1")
WORK=$(mktemp -d)
SOCKET="qorv3-e2e-$$-$RANDOM"
cleanup() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  tmux -L "$SOCKET" capture-pane -p -t "$TARGET" 2>/dev/null
  exit 1
}

TARGET=main
screen() { tmux -L "$SOCKET" capture-pane -p -t "$TARGET"; }
row() { screen | sed -n "$1p"; }

# Waits (up to about 5 s) until the screen shows the text.
wait_for() {
  local i
  for i in $(seq 1 100); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  fail "the screen never showed: $1"
}

keys() { tmux -L "$SOCKET" send-keys -t "$TARGET" "$@"; }

expect_row() {
  local got
  got=$(row "$1" | sed 's/ *$//')
  [ "$got" = "$2" ] || fail "row $1 is '$got', expected '$2'"
}

cd "$WORK" || exit 1
# DATA.BIN holds the bytes 0..99.
for i in $(seq 0 99); do printf "\\$(printf '%03o' "$i")"; done > DATA.BIN
cat > tmux.conf <<'CONF'
set -g status off
set -g escape-time 0
CONF

tmux -f tmux.conf -L "$SOCKET" new -d -s main -x 80 -y 25 \
  "cd '$WORK' && QORV_PRINTER='$WORK/printer.txt' '$QORV3'; echo \$? > main-status.txt; sleep 30" ||
  fail "tmux did not start"

# The start screen.
wait_for "COMMAND?"
expect_row 1 "    DEC     HEX     OCT     ASC       byte               Command Menu"
expect_row 4 "                                                           <A>dvance"
expect_row 13 "                                                           <Z>qox exit"
expect_row 15 "                                                       File access:  OFF"
expect_row 20 "                                                         Input is:  DEC"
expect_row 22 "                                                        QORV Version 3.0"
expect_row 24 "COMMAND?"

# File access on, then read 50 bytes from byte 90 of the 100-byte file.
keys F
wait_for "File access:  O N"
keys R
wait_for "File to read:"
keys "a:data.bin" Enter
wait_for "The file is 100 bytes in length"
keys 90 Enter
wait_for "Number of bytes to read:"
keys 50 Enter
wait_for "Done!  10 bytes read."
wait_for "Exit to the command level (<Y>es)?"
keys Y
wait_for "COMMAND?"
expect_row 4 "     90      5A     132      Z           0                 <A>dvance"
expect_row 13 "     99      63     143      c           9                 <Z>qox exit"
expect_row 14 "      0       0       0      ^@         10"

# Edit bytes 0 and 1, then leave the edit on byte 2.
keys E
wait_for "Edit byte #?"
keys 0 Enter
wait_for "Change this byte?"
keys y
wait_for "Value?"
keys 200 Enter
wait_for "    200      C8     310     ...          0"
wait_for "Change this byte?"
keys y
wait_for "Value?"
keys 201 Enter
wait_for "    201      C9     311     ...          1"
wait_for "Change this byte?"
keys N
wait_for "COMMAND?"
expect_row 4 "    200      C8     310     ...          0                 <A>dvance"
expect_row 5 "    201      C9     311     ...          1                 <B>uffer"

# Write the 10 bytes back at byte 90.
keys W
wait_for "File to write to:"
keys DATA.BIN Enter
wait_for "The file is 100 bytes in length"
keys 90 Enter
wait_for "Number of bytes to write:"
keys 10 Enter
wait_for "Ready to write to DATA.BIN; <W>rite?"
keys W
wait_for "Done!  10 bytes written."
keys Y
wait_for "COMMAND?"

# HEX input type, page 1 in page mode, printed.
keys I
wait_for "Change to:"
keys H
wait_for "Input is:  HEX"
keys P
wait_for "Page to start with (1-16)?"
keys 1 Enter
wait_for "How many pages to list?"
keys 1 Enter
wait_for "<ESC> to exit page mode"
expect_row 2 "Page  1 of  1.          FILE: DATA.BIN         start/read:  90/10"
expect_row 3 "DRIVE = ?   LRN =    0"
expect_row 6 "[Byte    0]   C8  C9  5C  5D  5E  5F  60  61  62  63   0   0   0   0   0   0"
expect_row 21 "[Byte  240]    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0"
[ -e printer.txt ] && fail "the printer file exists before anything was printed"
keys P
for i in $(seq 1 100); do [ -s printer.txt ] && break; sleep 0.05; done
keys Escape
wait_for "COMMAND?"
expect_row 4 "    200      C8     310     ...          0                 <A>dvance"
keys Z
for i in $(seq 1 100); do [ -s main-status.txt ] && break; sleep 0.05; done
[ -s main-status.txt ] || fail "qorv3 did not end on Z"
[ "$(cat main-status.txt)" = 0 ] || fail "qorv3 exited with $(cat main-status.txt) after Z"
after_z=$(screen) || fail "no screen to read after Z"
[ -z "$(printf '%s' "$after_z" | tr -d ' \n')" ] || fail "the screen was not cleared on Z"

# The file: bytes 90 and 91 changed, nothing else.
{
  for i in $(seq 0 89); do printf "\\$(printf '%03o' "$i")"; done
  printf '\310\311'
  for i in $(seq 92 99); do printf "\\$(printf '%03o' "$i")"; done
} > expected.bin
cmp DATA.BIN expected.bin || fail "DATA.BIN does not hold the edited bytes"

# The printer file: the page as a text stream (CR LF line ends).
{
  printf '\r\nPage  1 of  1.          FILE: DATA.BIN         start/read:  90/10'
  printf '\r\nDRIVE = ?   LRN =    0\r\n\r\n\r\n'
  printf '[Byte    0]   C8  C9  5C  5D  5E  5F  60  61  62  63   0   0   0   0   0   0 \r\n'
  for r in $(seq 1 15); do
    printf '[Byte %4d]  ' $((r * 16))
    for c in $(seq 1 16); do printf '  0 '; done
    printf '\r\n'
  done
} > expected-printer.txt
cmp printer.txt expected-printer.txt || fail "the printer file is not the page"

# The terminal settings come back after SIGTERM and after Ctrl-C, and the
# program ends as Z ends it (screen cleared).
for how in TERM INT; do
  TARGET="sig$how"
  rm -f before.txt after.txt status.txt
  tmux -L "$SOCKET" new -d -s "$TARGET" -x 80 -y 25 \
    "cd '$WORK' && trap '' INT && stty -g > before.txt && '$QORV3'; echo \$? > status.txt; stty -g > after.txt; sleep 30" ||
    fail "tmux did not start a second session"
  wait_for "COMMAND?"
  if [ "$how" = TERM ]; then
    shell_pid=$(tmux -L "$SOCKET" display -p -t "$TARGET" '#{pane_pid}')
    qorv3_pid=$(pgrep -P "$shell_pid" | head -1)
    [ -n "$qorv3_pid" ] || fail "no qorv3 process to signal"
    kill -TERM "$qorv3_pid"
  else
    keys C-c
  fi
  for i in $(seq 1 100); do [ -s after.txt ] && break; sleep 0.05; done
  [ -s after.txt ] || fail "qorv3 did not end on SIG$how"
  cmp -s before.txt after.txt || fail "terminal settings not restored after SIG$how"
  expected_status=$([ "$how" = TERM ] && echo 143 || echo 130)
  [ "$(cat status.txt)" = "$expected_status" ] || fail "exit status $(cat status.txt) after SIG$how"
  after_signal=$(screen) || fail "no screen to read after SIG$how"
  [ -z "$(printf '%s' "$after_signal" | tr -d ' \n')" ] || fail "the screen was not cleared after SIG$how"
done

# A script on standard input drives it the same way; its end ends the run.
TARGET=main
printf '%s' 'FRDATA.BIN' $'\n' '0 5' $'\n' 'YZ' | "$QORV3" > pipe-out.txt
[ $? = 0 ] || fail "the scripted run did not exit with 0"
grep -qF 'Done!  5 bytes read.' pipe-out.txt || fail "the scripted read did not run"
printf 'F' | "$QORV3" > eof-out.txt
[ $? = 0 ] || fail "the end of input did not end the run cleanly"
[ "$(tail -c 10 eof-out.txt | od -An -c | tr -d ' \n')" = '033[1;1H033[2J' ] ||
  fail "the end of input did not clear the screen as Z does"

echo "PASS: qorv3 end-to-end"
exit 0
