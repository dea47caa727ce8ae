#!/usr/bin/env bash
# Makes the screens and the qorv3 key script of README.md from the real
# programs: each runs in tmux at 80x25 (tests/support/tmux_lib.sh) on fresh
# demo data (scripts/make-demo.sh: TESTFILE.QOX and a FAT12 floppy image as
# drive A), keys are typed, and each screen is written into the README
# between its markers:
#   <!-- capture NAME -->
#   ...
#   <!-- end capture -->
# Nothing on these screens depends on the clock, the date or a path, so the
# same programs always give the same text.
#
# With --check the README is left alone: the captures go into a copy of it,
# and a difference fails with a diff (exit 1).
# Usage: scripts/readme-captures.sh [--check] [BIN_DIR]
#   BIN_DIR holds qorv and qorv3 (default build/release/bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
bin=$(realpath "${1:-$root/build/release/bin}")
for program in qorv qorv3; do
  [ -x "$bin/$program" ] || { echo "no $program in $bin (build it first)"; exit 1; }
done
. "$root/tests/support/tmux_lib.sh"
tmux_setup
if ! PATH="$PATH:/usr/sbin:/sbin" command -v mkfs.fat >/dev/null || ! command -v mcopy >/dev/null; then
  echo "mkfs.fat or mcopy is missing (dosfstools, mtools): skipped"
  exit 77
fi
out=$TMUX_DIR/captures
mkdir "$out"

# fresh_demo: new demo data in $TMUX_DIR/demo, the working directory of the
# programs.
fresh_demo() {
  rm -rf "$TMUX_DIR/demo"
  bash "$root/scripts/make-demo.sh" "$TMUX_DIR/demo" >/dev/null
}

# run PROGRAM: starts it on the demo data, drive A the floppy image and the
# printer a file outside the demo folder.
run() {
  tmux_start "sh -c 'cd $TMUX_DIR/demo && QORV_DRIVE_A=floppy.img QORV_PRINTER=$TMUX_DIR/printer.txt exec $bin/$1'"
}

# capture NAME TEXT: once TEXT is on the screen and the screen has stopped
# changing, saves it (trailing blanks stripped) as a text block.
capture() {
  tmux_wait_for "$2"
  local screen last="" deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  while screen=$(tmux_screen | sed 's/[[:space:]]*$//'); [ "$screen" != "$last" ]; do
    [ $SECONDS -lt $deadline ] || fail "the screen for $1 does not settle"
    last=$screen
    sleep 0.2
  done
  printf '```text\n%s\n```\n' "$screen" >"$out/$1"
}

# clear_field: Del empties a field that shows its last value.
clear_field() { tmux_keys DC; }

# --- qorv ------------------------------------------------------------------
fresh_demo
run qorv
tmux_wait_for "SEG: 0x...."
# Read the first 100 bytes of TESTFILE.QOX into buffer positions 0 to 99.
tmux_keys R
tmux_wait_for "ACCESS BY:"
tmux_keys F
tmux_wait_for "DRIVE/PATH/FILENAME"
tmux_keys Enter
tmux_wait_for "FILE ST:"
clear_field
tmux_keys 1 Enter
tmux_wait_for "XFER CT:"
clear_field
tmux_keys 1 0 0 Enter
tmux_wait_for "BUFF ST:"
tmux_keys Enter
tmux_wait_for "<R>ead?"
tmux_keys R
capture qorv-read "PAUSED..."
tmux_keys Space
tmux_wait_gone "PAUSED..."
# The right view: the floppy's boot sector read to positions 1024 to 1535,
# its end shown; then the left view on the screen's own memory.
tmux_keys V
tmux_wait_for "▓▓BBYTE"
tmux_keys R
tmux_wait_for "ACCESS BY:"
tmux_keys S
tmux_wait_for "START @:"
tmux_keys Enter
tmux_wait_for "XFER CT:"
clear_field
tmux_keys 1 Enter
tmux_wait_for "BUFF ST:"
clear_field
tmux_keys 1 0 2 4 Enter
tmux_wait_for "<R>ead?"
tmux_keys R
tmux_wait_gone "<R>ead?"
tmux_keys B
tmux_wait_for "OPERATION:"
tmux_keys A
tmux_wait_for "ADVANCE TO:"
tmux_keys 1 5 1 5 Enter
tmux_wait_for " 1535  170  252  AA"
tmux_keys F1
tmux_wait_for "░░BBYTE"
tmux_keys C
tmux_wait_for "SEGMENT:"
tmux_keys B 8 0 0 Enter
capture qorv-views "SEG: 0xB800"
# Pages of TESTFILE.QOX in hexadecimal: FILE END 400 (the file is shorter),
# ACCESS MODE FILE, DISPLAY MODE HEX.
tmux_keys P
tmux_wait_for "PAGE OPERATION"
tmux_keys Down Down Down Down Down Down Down Down Space
clear_field
tmux_keys 4 0 0 Enter
tmux_keys Down Down Down Down Space Down Down Space Space Space
tmux_wait_for "DISPLAY MODE:   HEX"
tmux_keys End
capture qorv-page "0123456789ABCDEF"
tmux_keys Escape
tmux_wait_for "FILE DUMP:"
tmux_keys Escape
tmux_wait_gone "PAGE OPERATION"
tmux_keys Z
tm kill-server 2>/dev/null || true

# --- qorv3 and its key script -----------------------------------------------
# The script: each step is the bytes it sends (in printf's notation) and the
# prompt they answer or what they do.
steps=(
  'F|file access on: R and W work on files'
  'R|read'
  'TESTFILE.QOX\n|`File to read:`'
  '0\n|`Starting byte:` (bytes count from 0)'
  '16\n|`Number of bytes to read:`'
  'Y|`Exit to the command level (<Y>es)?`'
  'E|edit'
  '0\n|`Edit byte #?`'
  'Y|`Change this byte?` (any key but N is yes)'
  '116\n|`Value?` (in decimal, the input type at start)'
  'N|`Change this byte?` for byte 1: no, the edit ends'
  'W|write'
  'TESTFILE.QOX\n|`File to write to:`'
  '0\n|`Start the write at byte:`'
  '16\n|`Number of bytes to write:`'
  'W|`Ready to write to TESTFILE.QOX; <W>rite?`'
  'Y|`Exit to the command level (<Y>es)?`'
  'Z|exit'
)
script=""
for step in "${steps[@]}"; do script+=${step%%|*}; done

# type_steps FROM TO: types steps FROM to TO (counted from 0) into tmux.
type_steps() {
  local i bytes
  for ((i = $1; i <= $2; i++)); do
    bytes=${steps[i]%%|*}
    if [ "${bytes%\\n}" != "$bytes" ]; then
      tmux_type "${bytes%\\n}"
      tmux_keys Enter
    else
      tmux_type "$bytes"
    fi
    sleep 0.05
  done
}

fresh_demo
run qorv3
tmux_wait_for "COMMAND?"
type_steps 0 4
capture qorv3-read "Exit to the command level"
type_steps 5 10
tmux_wait_gone "Change this byte?"
capture qorv3-list "COMMAND?"
type_steps 11 16
tmux_wait_for "COMMAND?"
# Page 1 of the buffer, in hexadecimal.
tmux_type I
tmux_wait_for "Change to:"
tmux_type H
tmux_wait_for "Input is:  HEX"
tmux_type P
tmux_wait_for "Page to start with"
tmux_type 1
tmux_keys Enter
tmux_wait_for "How many pages"
tmux_type 1
tmux_keys Enter
capture qorv3-page "<ESC> to exit page mode"
tmux_keys Escape
tmux_wait_for "COMMAND?"
tmux_type Z
tm kill-server 2>/dev/null || true

# The script on a pipe, its screen bytes to a file.
fresh_demo
{
  printf '```sh\ncd demo/work\n'
  printf "printf '%s' | ../../build/release/bin/qorv3 > screen.bin\n" "$script"
  printf '```\n'
} >"$out/qorv3-script"
{
  printf '| Bytes | The prompt they answer, or what they do |\n|---|---|\n'
  for step in "${steps[@]}"; do printf '| `%s` | %s |\n' "${step%%|*}" "${step#*|}"; done
} >"$out/qorv3-script-steps"
{
  before=$(cd "$TMUX_DIR/demo" && head -c 16 TESTFILE.QOX | od -A d -c)
  status=0
  (cd "$TMUX_DIR/demo" && printf "$script" | "$bin/qorv3" >screen.bin) || status=$?
  printf '```text\n'
  printf '$ head -c 16 TESTFILE.QOX | od -A d -c     # before\n%s\n' "$before"
  printf '$ printf ... | qorv3 > screen.bin; echo $?\n%s\n' "$status"
  printf '$ grep -ao "Done![^[:cntrl:]]*" screen.bin\n'
  grep -ao "Done![^[:cntrl:]]*" "$TMUX_DIR/demo/screen.bin"
  printf '$ head -c 16 TESTFILE.QOX | od -A d -c     # after\n'
  (cd "$TMUX_DIR/demo" && head -c 16 TESTFILE.QOX | od -A d -c)
  printf '```\n'
} >"$out/qorv3-script-result"

# --- into the README --------------------------------------------------------
target=$root/README.md
if [ $check = 1 ]; then
  target=$TMUX_DIR/README.md
  cp "$root/README.md" "$target"
fi
for name in "$out"/*; do
  grep -qxF "<!-- capture $(basename "$name") -->" "$target" ||
    { echo "README.md has no place for the capture $(basename "$name")"; exit 1; }
done
awk -v dir="$out" '
  /^<!-- end capture -->$/ { skipping = 0 }
  skipping { next }
  { print }
  match($0, /^<!-- capture [a-z0-9-]+ -->$/) {
    name = substr($0, 14, length($0) - 17)
    file = dir "/" name
    if ((getline line < file) <= 0) { print "no capture " name > "/dev/stderr"; exit 1 }
    do print line; while ((getline line < file) > 0)
    close(file)
    skipping = 1
  }
' "$target" >"$target.new"
mv "$target.new" "$target"

if [ $check = 1 ]; then
  if ! diff -u "$root/README.md" "$target"; then
    echo "README.md differs from the real screens: run scripts/readme-captures.sh"
    exit 1
  fi
  echo "README captures: as the programs show them"
fi
