#!/usr/bin/env bash
# End-to-end test of the curses front end in a real terminal (tmux, 80x25):
# CP437 glyphs on screen, keys as PC key codes, the cursor, resizing, and the
# terminal given back on every way out. Argument: the front_end_probe binary.
set -euo pipefail
PROBE=$(realpath "$1")
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup

# Without a terminal the front end refuses, and says why.
status=0
err=$("$PROBE" </dev/null 2>&1 >/dev/null) || status=$?
[ $status -eq 1 ] || fail "without a terminal: exit status $status, expected 1"
grep -qF "standard input and output must be a terminal" <<<"$err" || fail "message: $err"

tmux_shell
tmux_run "stty -g > $TMUX_DIR/stty.before"
tmux_wait_file "$TMUX_DIR/stty.before"

# Runs the probe from the shell, waiting for its first screen.
start_probe() {
  rm -f "$TMUX_DIR/pid"
  tmux_run "clear; TERM=${PROBE_TERM:-tmux-256color} $PROBE $* --pid-file $TMUX_DIR/pid; echo probe-exit=\$?"
  tmux_wait_for "FRONT END PROBE"
  tmux_wait_file "$TMUX_DIR/pid"
}

# After the probe: its exit line, the shell's screen back (the alternate
# screen left), the same terminal settings as before, and a shell that runs
# a command.
check_restored() {
  local exit_line=$1
  tmux_wait_for "$exit_line"
  if tmux_shows "FRONT END PROBE"; then fail "the probe's screen is still shown"; fi
  rm -f "$TMUX_DIR/stty.after"
  tmux_run "stty -g > $TMUX_DIR/stty.after"
  tmux_wait_file "$TMUX_DIR/stty.after"
  cmp -s "$TMUX_DIR/stty.before" "$TMUX_DIR/stty.after" ||
    fail "terminal settings differ: $(cat "$TMUX_DIR/stty.before") vs $(cat "$TMUX_DIR/stty.after")"
  tmux_run 'echo "shell-ok-$((40 + 2))"'
  tmux_wait_for "shell-ok-42"
}

expect_key() {  # expect_key CODE: the last key shown is CODE
  tmux_wait_row 20 "LAST $1"
}

start_probe

# All 256 codes as their glyphs (code 0 blank, 255 a no-break space).
nbsp=$'\xc2\xa0'  # U+00A0 in UTF-8, whatever the locale
tmux_wait_row 1 "[ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼]"
tmux_wait_row 2 "[ !\"#\$%&'()*+,-./0123456789:;<=>?]"
tmux_wait_row 3 "[@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_]"
tmux_wait_row 4 "[\`abcdefghijklmnopqrstuvwxyz{|}~⌂]"
tmux_wait_row 5 "[ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ]"
tmux_wait_row 6 "[áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐]"
tmux_wait_row 7 "[└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀]"
tmux_wait_row 8 "[αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■${nbsp}]"
tmux_wait_row 12 "╔══╗ ░░▓▓ ↑↓→←"
# Attribute 00h hides its label.
tmux_wait_row 10 " A07   A17   A71   A70   A0F   A1F   A4E"

# Colours (curses numbers: 1 red, 3 yellow, 4 blue, 7 light grey, +8 bright):
# 17h light grey on blue, 71h blue on light grey, 4Eh yellow on red.
check_style() {  # check_style ROW COL EXPECTED WHAT
  local got
  got=$(tmux_cell_style "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: style \"$got\", expected \"$3\""
}
check_style 10 8 "7 4 0 0" "17h"
check_style 10 14 "4 7 0 0" "71h"
check_style 10 26 "15 0 0 0" "0Fh"
check_style 10 38 "11 1 0 0" "4Eh"
check_style 12 0 "7 4 0 0" "frame in 17h"

# The cursor is where the BIOS cursor is, and hidden when parked.
CURSOR='#{cursor_x},#{cursor_y},#{cursor_flag}'
tmux_wait_display "$CURSOR" "2,22,1"
tmux_keys h
expect_key 2368
tmux_wait_display '#{cursor_flag}' 0
tmux_keys h
tmux_wait_display "$CURSOR" "2,22,1"

# Keys as PC key codes.
tmux_keys Up
expect_key 4800
tmux_keys Down
expect_key 5000
tmux_keys Left
expect_key 4B00
tmux_keys Right
expect_key 4D00
tmux_keys Home
expect_key 4700
tmux_keys End
expect_key 4F00
tmux_keys PPage
expect_key 4900
tmux_keys NPage
expect_key 5100
tmux_keys DC
expect_key 5300
tmux_keys IC
expect_key 5200
tmux_keys F1
expect_key 3B00
tmux_keys F2
expect_key 3C00
tmux_keys F10
expect_key 4400
tmux_keys M-g
expect_key 2200
tmux_keys M-q
expect_key 1000
tmux_keys Escape
expect_key 011B
tmux_keys Enter
expect_key 1C0D
tmux_keys BSpace
expect_key 0E08
tmux_keys x
expect_key 2D78
tmux_keys C-a
expect_key 1E01
tmux_type "é"
expect_key 0082
tmux_type "░"
expect_key 00B0
# A bare Esc, then a letter after a pause: two keys, not Alt.
tmux_keys Escape
expect_key 011B
sleep 0.1
tmux_keys g
expect_key 2267
# Nothing more came than these (the last 14 keys).
tmux_wait_row 21 "KEYS 3B00 3C00 4400 2200 1000 011B 1C0D 0E08 2D78 1E01 0082 00B0 011B 2267"

# A window too small shows the message instead, drops keys (all but Z), and
# the screen comes back whole when it is large enough again.
tmux_resize 60 20
tmux_wait_for "front_end_probe needs a terminal of at least 80 x 24;"
tmux_wait_for "this one is 60 x 20;"
tmux_wait_for "Ctrl-C or Z quits"
tmux_keys x
sleep 0.2
tmux_resize 79 25
tmux_wait_for "this one is 79 x 25"
tmux_resize 80 25
tmux_wait_row 1 "[ ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼]"
tmux_wait_row 8 "[αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■${nbsp}]"
tmux_wait_row 20 "LAST 2267"
if tmux_shows "needs a terminal"; then fail "size message left on the screen"; fi
tmux_keys y
expect_key 1579

# q ends the probe; the terminal is as it was.
tmux_keys q
check_restored "probe-exit=0"

# SIGTERM and SIGHUP end the input; the probe unwinds and restores.
for sig in TERM HUP; do
  start_probe
  kill -"$sig" "$(cat "$TMUX_DIR/pid")"
  tmux_wait_for "front_end_probe: input ended (interrupted by signal $(kill -l "$sig"))"
  check_restored "probe-exit=0"
done

# Ctrl-C ends it at once.
start_probe
tmux_keys C-c
tmux_wait_for "front_end_probe: input ended (interrupted by signal 2)"
check_restored "probe-exit=0"

# A fatal signal (abort) still gives the terminal back.
start_probe
tmux_keys '!'
check_restored "probe-exit=134"

# Black and white mode: the terminal's own colours, 70h and 71h reverse,
# 0Fh bold.
start_probe bw
tmux_wait_row 10 " A07   A17   A71   A70   A0F   A1F   A4E"
check_style 10 1 "d d 0 0" "07h in bw"
check_style 10 8 "d d 0 0" "17h in bw"
check_style 10 14 "d d 0 1" "71h in bw"
check_style 10 20 "d d 0 1" "70h in bw"
check_style 10 26 "d d 1 0" "0Fh in bw"
check_style 10 38 "d d 1 0" "4Eh in bw"
tmux_keys q
check_restored "probe-exit=0"

# A terminal with 8 colours shows bright foregrounds in bold.
PROBE_TERM=screen start_probe
tmux_wait_row 10 " A07   A17   A71   A70   A0F   A1F   A4E"
check_style 10 8 "7 4 0 0" "17h with 8 colours"
check_style 10 14 "4 7 0 0" "71h with 8 colours"
check_style 10 32 "7 4 1 0" "1Fh with 8 colours"
check_style 10 38 "3 1 1 0" "4Eh with 8 colours"
tmux_keys q
check_restored "probe-exit=0"

echo "front end end-to-end: all checks passed"
