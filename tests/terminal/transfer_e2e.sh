#!/usr/bin/env bash
# qorv's transfers end to end, as a newcomer takes them: the demo data made
# by the set-up script, TESTFILE.QOX and the floppy's boot sector read, bytes
# edited, then written to another file and to a sector; the bytes on disk
# are compared. Usage: transfer_e2e.sh path/to/qorv
set -euo pipefail
qorv=$(realpath "$1")
here=$(dirname "$0")
. "$here/../support/tmux_lib.sh"
export PATH="$PATH:/usr/sbin:/sbin"
if ! command -v mkfs.fat >/dev/null || ! command -v mcopy >/dev/null; then
  echo "dosfstools or mtools is not installed: skipped"
  exit 77
fi
tmux_setup
demo=$TMUX_DIR/demo
bash "$here/../../scripts/make-demo.sh" "$demo"
: >"$demo/OUT.BIN"
cp "$demo/floppy.img" "$TMUX_DIR/floppy.before"

tmux_start "sh -c 'cd $demo && exec env QORV_DRIVE_A=$demo/floppy.img $qorv'"
tmux_wait_for "SEG: 0x...."

# READ, FILE ACCESS, the name offered (A:TESTFILE.QOX), bytes 1 to 100.
tmux_keys R
tmux_wait_for "ACCESS BY:"
tmux_keys F
tmux_wait_for "DRIVE/PATH/FILENAME"
tmux_keys Enter
tmux_wait_for "FILESZ:"
tmux_field 1
tmux_field 100
tmux_field 0
tmux_wait_for "<R>ead?"
tmux_keys r
tmux_wait_for "XFERED:   100"
tmux_keys Enter
tmux_wait_row 2 "║░     0   84  124  54   T  ░                            ║                    ║║"

# READ, SECTOR ACCESS: the boot sector at buffer position 1024.
tmux_keys R
tmux_wait_for "ACCESS BY:"
tmux_keys S
tmux_wait_for "DRIVE: A"
tmux_field 0
tmux_field 1
tmux_field 1024
tmux_wait_for "BYTE/EA:   512"
tmux_keys r
tmux_wait_gone "SECTOR ACCESS"

# EDIT: the boot sector's last two bytes, then X and Y over bytes 0 and 1.
tmux_keys E
tmux_wait_for "EDIT BYTE:"
tmux_type 1534
tmux_keys Enter
tmux_wait_for "NEW:"
tmux_screen | grep -qF "  1534   85  125  55   U" || fail "boot sector signature 55"
tmux_screen | grep -qF "  1535  170  252  AA  ..." || fail "boot sector signature AA"
tmux_keys M-q
tmux_wait_gone "NEW:"
tmux_keys E
tmux_wait_for "EDIT BYTE:"
tmux_type 0
tmux_keys Enter
tmux_wait_for "NEW:"
tmux_type XY
tmux_keys M-q
tmux_wait_gone "NEW:"
tmux_screen | grep -qF "     0   88  130  58   X" || fail "byte 0 edited"

# WRITE the first 100 bytes to OUT.BIN, and the first 512 to sector 5.
tmux_keys W
tmux_wait_for "ACCESS BY:"
tmux_keys F
tmux_wait_for "DRIVE/PATH/FILENAME"
tmux_keys DC
tmux_type out.bin
tmux_keys Enter
tmux_wait_for "FILESZ:         0"
tmux_field 1
tmux_field 100
tmux_field 0
tmux_wait_for "<W>rite?"
tmux_keys w
tmux_wait_for "XFERED:   100"
tmux_keys Enter
tmux_wait_gone "PAUSED..."

tmux_keys W
tmux_wait_for "ACCESS BY:"
tmux_keys S
tmux_wait_for "DRIVE: A"
tmux_field 5
tmux_field 1
tmux_field 0
tmux_wait_for "<W>rite?"
tmux_keys w
tmux_wait_gone "SECTOR ACCESS"
tmux_keys Z
tmux_wait_gone "SEG: 0x...."

expected=$TMUX_DIR/expected
{ printf 'XY'; head -c 100 "$demo/TESTFILE.QOX" | tail -c 98; } >"$expected"
cmp "$expected" "$demo/OUT.BIN" || fail "OUT.BIN differs from the edited bytes"
{ cat "$expected"; head -c 412 /dev/zero; } >"$expected.sector"
dd if="$demo/floppy.img" bs=512 skip=5 count=1 status=none | cmp - "$expected.sector" ||
  fail "sector 5 differs from the buffer"
# Only sector 5 (bytes 2561 to 3072, counted from 1 as cmp does) changed.
changed=$(cmp -l "$TMUX_DIR/floppy.before" "$demo/floppy.img" || true)
outside=$(awk '$1 <= 2560 || $1 > 3072' <<<"$changed")
[ -z "$outside" ] || fail "bytes outside sector 5 changed: $(head -3 <<<"$outside")"
[ -n "$changed" ] || fail "sector 5 did not change"
echo "transfer e2e: ok"
