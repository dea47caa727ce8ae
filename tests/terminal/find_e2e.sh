#!/usr/bin/env bash
# qorv's FIND end to end on a sparse 8 GiB image as drive A: a marker across
# two blocks of the search (read at the hit), one at 7 GiB (past sector
# 65,535: shown, not read), one in the last bytes, none, Esc midway; a name
# left as offered that keeps reaching its file beside one that differs only
# in case; and the marker at 7 GiB read and written back through a drive
# window. Usage: find_e2e.sh path/to/qorv
set -euo pipefail
qorv=$(realpath "$1")
here=$(dirname "$0")
. "$here/../support/tmux_lib.sh"
tmux_setup
TMUX_WAIT_SECONDS=90
img=$TMUX_DIR/disk.img
if ! truncate -s 8G "$img" 2>/dev/null; then
  echo "the file system refused a sparse 8 GiB file: skipped"
  exit 77
fi
put() { printf %s "$2" | dd of="$img" bs=1 seek="$1" conv=notrunc status=none; }
put $((256 * 1024 - 3)) ACROSS    # across the first two 256 KiB blocks
put $((7 * 1024 * 1024 * 1024 + 512 * 3 + 9)) SEVENGIB
put $((8 * 1024 * 1024 * 1024 - 8)) LASTBYTE
printf lower >"$TMUX_DIR/ab.bin"
printf UPPERCASE! >"$TMUX_DIR/AB.BIN"

tmux_start "sh -c 'cd $TMUX_DIR && exec env QORV_DRIVE_A=$img $qorv'"
tmux_wait_for "SEG: 0x...."

# find_sectors FROM TEXT: F, SECTOR ACCESS, FROM, the pattern in ASC.
find_sectors() {
  tmux_keys f
  tmux_wait_for "ACCESS BY:"
  tmux_keys S
  tmux_wait_for "FROM:"
  tmux_field "$1"
  tmux_wait_for "ASC PATTERN"
  tmux_field "$2"
}

find_sectors 0 ACROSS
tmux_wait_for "FOUND @:        511"
tmux_wait_for "OFFSET:         509"
tmux_wait_for "<R>ead?"
tmux_keys r
tmux_wait_gone "FOUND @:"
# The view's top line is the hit's byte: "A" in the ASC column.
tmux_screen | sed -n 3p | grep -Eq "509 +65 +101 +41 +A" || fail "the view's top line is not the hit"

find_sectors 0 SEVENGIB
tmux_wait_for "FOUND @:   14680067"
tmux_wait_for "OFFSET:           9"
tmux_wait_for "PAUSED..."
tmux_keys Enter
tmux_wait_gone "FOUND @:"

find_sectors 16777000 LASTBYTE
tmux_wait_for "FOUND @:   16777215"
tmux_wait_for "OFFSET:         504"
tmux_keys Enter
tmux_wait_gone "FOUND @:"

find_sectors 16777000 NOWHERE
tmux_wait_for "PATTERN NOT FOUND!"
tmux_keys Enter
tmux_wait_gone "PATTERN NOT FOUND!"

find_sectors 0 NOWHERE
tmux_wait_for "FINDING:"
tmux_keys Escape
tmux_wait_gone "FINDING:"
tmux_shows "NOT FOUND" && fail "Esc showed an error"

# R F ab.bin, then W F with Enter everywhere: the write goes to ab.bin.
tmux_keys R
tmux_wait_for "ACCESS BY:"
tmux_keys F
tmux_wait_for "DRIVE/PATH/FILENAME"
tmux_field ab.bin
tmux_wait_for "FILESZ:         5"
tmux_field 1
tmux_field 5
tmux_field 0
tmux_keys r
tmux_wait_for "PAUSED..."
tmux_keys Enter
tmux_wait_gone "PAUSED..."
tmux_keys W
tmux_wait_for "ACCESS BY:"
tmux_keys F
tmux_wait_for "DRIVE/PATH/FILENAME"
tmux_shows "AB.BIN" || fail "the name is not offered upper-cased"
tmux_keys Enter
tmux_wait_for "FILESZ:         5"
tmux_keys Enter Enter Enter
tmux_wait_for "<W>rite?"
tmux_keys w
tmux_wait_for "PAUSED..."
tmux_keys Enter
tmux_keys Z
tmux_wait_gone "SEG: 0x...."
[ "$(cat "$TMUX_DIR/AB.BIN")" = UPPERCASE! ] || fail "AB.BIN was written"
[ "$(cat "$TMUX_DIR/ab.bin")" = lower ] || fail "ab.bin changed"

# Through a drive window at 7 GiB the marker there is within START @'s
# reach: R reads it, and W with Enter at every prompt writes the same
# sectors back, journaled at their place on the image.
before=$(cksum <"$img")
tmux_start "sh -c 'cd $TMUX_DIR && exec env QORV_JOURNAL=$TMUX_DIR/journal QORV_DRIVE_A=$img QORV_DRIVE_A_OFFSET=7G $qorv'"
tmux_wait_for "SEG: 0x...."
find_sectors 0 SEVENGIB
tmux_wait_for "FOUND @:          3"
tmux_wait_for "OFFSET:           9"
tmux_wait_for "<R>ead?"
tmux_keys r
tmux_wait_gone "FOUND @:"
tmux_screen | sed -n 3p | grep -Eq " 9 +83 +123 +53 +S" || fail "the window's hit is not the top line"
tmux_keys W
tmux_wait_for "ACCESS BY:"
tmux_keys S
tmux_wait_for "START @:"
tmux_shows "START @:     3" || fail "START @ does not name the hit's sector"
tmux_keys Enter Enter Enter
tmux_wait_for "<W>rite?"
tmux_keys w
tmux_wait_gone "<W>rite?"
tmux_keys Z
tmux_wait_gone "SEG: 0x...."
[ "$(cksum <"$img")" = "$before" ] || fail "the write through the window changed the image"
QORV_JOURNAL=$TMUX_DIR/journal "$qorv" --journal | grep -q "offset $((7 * 1024 * 1024 * 1024 + 3 * 512))  length 65536" ||
  fail "the write is not journaled at its place on the image: $(QORV_JOURNAL=$TMUX_DIR/journal "$qorv" --journal)"
echo "find_e2e: ok"
