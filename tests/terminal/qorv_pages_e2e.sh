#!/usr/bin/env bash
# qorv's PAGE OPERATIONS end to end in tmux, as a newcomer would use them:
# open P, switch the source to FILE, view a file, page through it with the
# printer on, and find in the printer file exactly the lines shown; dump a
# 100,000-byte file in two blocks; and a printer that cannot be opened.
# Screen rows are 0-based; the page window's interior row r is screen row
# r + 2 and its columns start at screen column 2.
# Usage: qorv_pages_e2e.sh path/to/qorv
set -euo pipefail
qorv=$1
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup
export LC_ALL=C.UTF-8

# page_line R: interior row R of the page window, trailing blanks stripped.
page_line() {
  local line
  line=$(tmux_screen | sed -n "$(($1 + 3))p")
  line=${line:2:76}
  echo "${line%"${line##*[! ]}"}"
}
# printed FROM: the printer file from byte FROM on, CRs taken out and
# trailing blanks stripped.
printed() { tail -c "+$(($1 + 1))" "$TMUX_DIR/printer.txt" | tr -d '\r' | sed 's/ *$//'; }
select_and_type() {  # KEYS-TO-THE-SETTING TEXT: Space, clear, type, Enter
  local moves=$1
  shift
  [ -n "$moves" ] && tmux_keys $moves
  tmux_keys Space DC
  tmux_type "$1"
  tmux_keys Enter
}

# The file to page through: 1,000 printable characters.
for i in $(seq 0 99); do printf 'line %04d.' "$i"; done >"$TMUX_DIR/demo.txt"
# The file to dump: 100,000 bytes of every value.
head -c 100000 /dev/urandom >"$TMUX_DIR/big.bin"

tmux_shell
tmux_run "cd $TMUX_DIR && QORV_PRINTER=$TMUX_DIR/printer.txt $qorv; echo qorv-ended-\$?"
tmux_wait_for "SEG: 0x...."
tmux_keys P
tmux_wait_for "PAGE OPERATION"
tmux_wait_for "FILE DUMP:   OFF"

tmux_keys Space  # PRINTER
tmux_wait_for "PRINTER:   ON"
select_and_type "Down Down Down Down" demo.txt  # FILE NAME
tmux_wait_for "FILE NAME:   DEMO.TXT"
select_and_type "Down Down Down Down" 1000  # FILE END
tmux_wait_for "FILE END:       1000"
tmux_keys Down Down Down Down Space  # ACCESS MODE
tmux_wait_for "ACCESS MODE:   FILE"
tmux_keys Down Down Space Space Space  # DISPLAY MODE: DEC, OCT, HEX
tmux_wait_for "DISPLAY MODE:   HEX"

tmux_keys End
tmux_wait_for "DEMO.TXT S:         1 E:      1000    PG:    1"
header=$(page_line 1)
[ "$(page_line 4)" = "       1  6C 69 6E 65 20 30 30 30 30 2E 6C 69 6E 65 20 30   line 0000.line 0" ] ||
  fail "first line: $(page_line 4)"
shown=()
for r in $(seq 4 19); do shown+=("$(page_line "$r")"); done
tmux_keys PageDown
tmux_wait_for "     257  "
[ "$(page_line 4)" = "     257  30 32 35 2E 6C 69 6E 65 20 30 30 32 36 2E 6C 69   025.line 0026.li" ] ||
  fail "after PgDn: $(page_line 4)"
tmux_wait_display '#{cursor_flag}' 0 # no cursor on the page's frame
for r in $(seq 4 19); do shown+=("$(page_line "$r")"); done
tmux_keys Escape  # back to the form; what was printed has gone out
tmux_wait_for "FILE DUMP:   OFF"

expected=$(printf '%s\n\n' "$header"; printf '%s\n' "${shown[@]}")
[ "$(printed 0)" = "$expected" ] || {
  diff <(echo "$expected") <(printed 0) || true
  fail "the printer file does not hold the lines shown"
}

# The dump: FILE DUMP on, the big file, from its first byte.
printed_before=$(stat -c %s "$TMUX_DIR/printer.txt")
tmux_keys Down Space  # FILE DUMP
tmux_wait_for "FILE DUMP:   ON"
select_and_type "Up Up Up Up Up Up Up Up Up Up Up" big.bin  # FILE NAME
tmux_wait_for "FILE NAME:   BIG.BIN"
tmux_keys End
# Back in the form after the second block.
tmux_wait_for "FILE START:      65537"
tmux_wait_for "FILE END:     100000"

# Every byte from 1 to 100,000 was printed, in order, each with its number.
read_back=$(printed "$printed_before" | awk '
  function hex(s,   i, v) {
    v = 0
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", substr(s, i, 1)) - 1
    return v
  }
  /^ *[0-9]+  / && !/DISPLAY:/ {
    n = substr($0, 1, 8) + 0
    if (n != next_n) { print "line " n " where " next_n " was due"; exit 1 }
    for (c = 0; c < 16; c++) {
      cell = substr($0, 11 + 3 * c, 2)
      gsub(/ /, "", cell)
      if (cell != "") printf "%02x", hex(cell)
    }
    next_n += 16
  }
  BEGIN { next_n = 1 }
  END { if (next_n != 100001) print " ended before byte " next_n }')
[ "$read_back" = "$(od -An -tx1 -v "$TMUX_DIR/big.bin" | tr -d ' \n')" ] ||
  fail "the dump did not print every byte: ${read_back: -80}"

tmux_keys Escape  # an Esc with a key right after it would be Alt+key
tmux_wait_gone "PAGE OPERATION"
tmux_keys z
tmux_wait_for "qorv-ended-0"

# A printer in a folder that does not exist: the view goes on and says so,
# and at the end one line on standard error and exit status 1.
tmux_run "clear; QORV_PRINTER=$TMUX_DIR/missing/p.txt $qorv 2>$TMUX_DIR/err.txt; echo qorv-ended-\$?"
tmux_wait_for "SEG: 0x...."
tmux_keys P
tmux_wait_for "FILE DUMP:   OFF"
tmux_keys Space End
tmux_wait_for "PRINTER: cannot open: No such file or directory (..."
tmux_shows "missing/p.txt)" || fail "the path does not end the printer line"
tmux_shows "BUFFER DUMP" || fail "the view did not go on"
tmux_keys Escape
tmux_wait_for "FILE DUMP:   OFF"
tmux_keys Escape
tmux_wait_gone "PAGE OPERATION"
tmux_keys z
tmux_wait_for "qorv-ended-1"
[ "$(cat "$TMUX_DIR/err.txt")" = "qorv: printer $TMUX_DIR/missing/p.txt: cannot open: No such file or directory" ] ||
  fail "stderr: $(cat "$TMUX_DIR/err.txt")"
[ ! -e "$TMUX_DIR/missing" ] || fail "the missing folder was made"

echo "qorv page operations end-to-end: all checks passed"
