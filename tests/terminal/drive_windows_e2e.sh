#!/usr/bin/env bash
# Every byte of a large disk or file within reach, with the real programs:
# qorv in tmux reads a sector at 7 GiB of a sparse 8 GiB image through a
# drive window, edits it, writes it, and qorv --undo puts it back; qorv3
# writes a record of a 5 GiB sparse file through a window; a window that
# cannot be used ends either program at start. Then, where root may make
# a loop device: a mounted one is read through FILE ACCESS and the page
# view, and every write
# to it (sectors or file) is refused and leaves no journal entry; so does a
# write to an image without write bits; a file write past the unmounted
# device's end is refused before any byte.
# Usage: drive_windows_e2e.sh path/to/qorv path/to/qorv3
set -euo pipefail
qorv=$(realpath "$1")
qorv3=$(realpath "$2")
here=$(dirname "$0")
. "$here/../support/tmux_lib.sh"
export PATH="$PATH:/usr/sbin:/sbin"
tmux_setup
dir=$TMUX_DIR/work
mkdir "$dir"
ran=0

loop=""
mounted=""
# On every way out: the mount and the loop device go, then tmux_cleanup
# sees the script's own status.
take_down() {
  local rc=$?
  set +e
  [ -z "$mounted" ] || umount "$mounted" 2>/dev/null
  [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null
  (exit $rc)
  tmux_cleanup
}
trap take_down EXIT

# sectors COMMAND START COUNT: R or W, SECTOR ACCESS, the fields, confirmed.
sectors() {
  tmux_keys "$1"
  tmux_wait_for "ACCESS BY:"
  tmux_keys S
  tmux_wait_for "DRIVE: A"
  tmux_field "$2"
  tmux_field "$3"
  tmux_field 0
  tmux_wait_for "<$1>"
  tmux_keys "$1"
}
# start_qorv ENV...: qorv in the window with these settings; its standard
# error and exit status go to files.
start_qorv() {
  rm -f "$TMUX_DIR/qorv.status"
  tmux_start "sh -c 'cd $dir && env $* $qorv 2>$TMUX_DIR/qorv.err; echo \$? >$TMUX_DIR/qorv.status'"
  tmux_wait_for "SEG: 0x...."
}
quit_qorv() {
  tmux_keys Z
  tmux_wait_file "$TMUX_DIR/qorv.status"
  [ "$(cat "$TMUX_DIR/qorv.status")" = 0 ] || fail "qorv ended with $(cat "$TMUX_DIR/qorv.status")"
}
# no_entries: the journal holds no entry and qorv said nothing at exit.
no_entries() {
  [ ! -s "$TMUX_DIR/qorv.err" ] || fail "$1: qorv said at exit: $(cat "$TMUX_DIR/qorv.err")"
  local list
  list=$("$qorv" --journal)
  grep -q "is empty" <<<"$list" || fail "$1: the journal lists: $list"
}

# A window that cannot be used: one line naming the variable, status 1.
for program in "$qorv" "$qorv3"; do
  status=0
  QORV_DRIVE_A=/nonexistent QORV_DRIVE_A_OFFSET=7GB "$program" >"$TMUX_DIR/out" 2>&1 || status=$?
  [ $status = 1 ] || fail "a bad offset ended $program with $status"
  [ "$(cat "$TMUX_DIR/out")" = "$(basename "$program"): QORV_DRIVE_A_OFFSET=7GB is not a byte offset (digits with an optional K, M, G or T)" ] ||
    fail "a bad offset: $(cat "$TMUX_DIR/out")"
  status=0
  QORV_DRIVE_B_OFFSET=512 "$program" >"$TMUX_DIR/out" 2>&1 || status=$?
  [ $status = 1 ] && grep -q "QORV_DRIVE_B_OFFSET is set but QORV_DRIVE_B is not" "$TMUX_DIR/out" ||
    fail "an offset without its drive: $status $(cat "$TMUX_DIR/out")"
done

# A sector at 7 GiB of a sparse 8 GiB image: read, edited, written, undone.
img=$dir/big.img
at=$((7 * 1024 * 1024 * 1024 + 3 * 512))
if truncate -s 8G "$img" 2>/dev/null; then
  ran=1
  printf SEVENGIG | dd of="$img" bs=1 seek=$at conv=notrunc status=none
  start_qorv QORV_DRIVE_A="$img" QORV_DRIVE_A_OFFSET=7g
  sectors R 3 1
  tmux_wait_gone "SECTOR ACCESS"
  tmux_wait_for "     1   69  105  45   E"
  tmux_keys E
  tmux_wait_for "EDIT BYTE:"
  tmux_field 0
  tmux_wait_for "NEW:"
  tmux_type X
  tmux_keys M-q
  tmux_wait_for "     0   88  130  58   X"
  sectors W 3 1
  tmux_wait_gone "SECTOR ACCESS"
  quit_qorv
  [ "$(dd if="$img" bs=1 skip=$at count=9 status=none | od -An -c | tr -d ' ')" = 'XEVENGIG\0' ] ||
    fail "the sector at 7 GiB was not written"
  [ "$(stat -c %s "$img")" = $((8 * 1024 * 1024 * 1024)) ] || fail "the image changed its size"
  list=$("$qorv" --journal)
  grep -q "$img  offset $((at))  length 512  complete$" <<<"$list" ||
    fail "the write is not journaled at the image's own offset: $list"
  QORV_DRIVE_A_OFFSET=1k "$qorv" --undo >"$TMUX_DIR/out" || fail "undo: $(cat "$TMUX_DIR/out")"
  [ "$(dd if="$img" bs=1 skip=$at count=8 status=none)" = SEVENGIG ] ||
    fail "the undo did not put the sector back"
else
  echo "no sparse 8 GiB file here: the 7 GiB window is not run"
fi

# qorv3: a record of a 5 GiB sparse file through a window at 4.5 GiB,
# read and written to the next record; record 40,000 asks for the drive
# again.
five=$dir/five.bin
base=$((4608 * 1024 * 1024))
if truncate -s 5G "$five" 2>/dev/null; then
  ran=1
  printf 'RECORD10' | dd of="$five" bs=1 seek=$((base + 10 * 512)) conv=notrunc status=none
  printf 'RB10\nkWB11\nWWB40000\nqZ' |
    QORV_DRIVE_B="$five" QORV_DRIVE_B_OFFSET=4608M "$qorv3" >"$TMUX_DIR/q3.out" 2>"$TMUX_DIR/q3.err" ||
    fail "qorv3 on the 5 GiB file: $(cat "$TMUX_DIR/q3.err")"
  [ "$(dd if="$five" bs=1 skip=$((base + 11 * 512)) count=8 status=none)" = RECORD10 ] ||
    fail "record 11 of the window was not written"
  [ "$(grep -ao "Write to drive" "$TMUX_DIR/q3.out" | wc -l)" = 3 ] ||
    fail "record 40000 did not ask for the drive again"
  "$qorv" --journal | grep -q "$five  offset $((base + 11 * 512))  length 512  complete$" ||
    fail "the record write is not journaled at the file's own offset: $("$qorv" --journal)"
  "$qorv" --undo >/dev/null || fail "the undo of the record"
  [ "$(dd if="$five" bs=1 skip=$((base + 11 * 512)) count=8 status=none | tr -d '\0')" = "" ] ||
    fail "the undo did not put record 11 back"
fi
rm -f "$img" "$five"

# A mounted loop device: FILE ACCESS reads it; sector and file writes are
# refused and leave no entry in the journal.
if [ "$(id -u)" != 0 ] || ! command -v losetup >/dev/null || ! command -v mkfs.ext2 >/dev/null; then
  echo "no loop device here (needs root, losetup and mkfs.ext2): the device cases are not run"
  [ $ran = 1 ] || exit 77
  echo "drive windows e2e: ok"
  exit 0
fi
export QORV_JOURNAL="$TMUX_DIR/journal2"
dev_img=$dir/dev.img
truncate -s 1M "$dev_img"
mkfs.ext2 -q -F "$dev_img"
if ! loop=$(losetup -f --show "$dev_img" 2>/dev/null); then
  loop=""
  echo "no loop device could be made: the device cases are not run"
  [ $ran = 1 ] || exit 77
  exit 0
fi
mkdir "$dir/mnt"
if mount "$loop" "$dir/mnt" 2>/dev/null; then
  mounted=$dir/mnt
  start_qorv QORV_DRIVE_A="$loop"
  tmux_file_name R "$loop"
  tmux_wait_for "FILESZ:   1048576"
  tmux_field 1
  tmux_field 16
  tmux_field 0
  tmux_wait_for "<R>ead?"
  tmux_keys r
  tmux_wait_for "XFERED:    16"
  tmux_keys Enter
  tmux_wait_gone "FILE ACCESS"
  # The page view's FILE source reads it too.
  tmux_keys P
  tmux_wait_for "FILE DUMP:   OFF"
  tmux_keys Down Down Down Down Space DC
  tmux_type "$loop"
  tmux_keys Enter
  tmux_wait_for "FILE NAME:   ${loop^^}"
  tmux_keys Down Down Down Down Down Down Down Down Space
  tmux_wait_for "ACCESS MODE:   FILE"
  tmux_keys End
  tmux_wait_for "${loop^^} S:         1 E:         5"
  tmux_shows "DATA ERROR!" && fail "the page view did not open the device"
  tmux_keys Escape
  tmux_wait_for "FILE DUMP:   OFF"
  tmux_keys Escape
  tmux_wait_gone "PAGE OPERATION"
  sectors W 1 2
  tmux_wait_for "DISK WRITE PROTECTED!"
  tmux_shows "@:     0" || fail "the refused write did not name its first sector"
  tmux_keys Enter
  tmux_wait_gone "SECTOR ACCESS"
  tmux_file_name W "$loop"
  tmux_wait_for "DATA ERROR!"
  tmux_keys Enter
  tmux_wait_gone "FILE ACCESS"
  quit_qorv
  no_entries "a mounted device"
  umount "$mounted"
  mounted=""
else
  echo "the loop device could not be mounted: its mounted case is not run"
fi

# A file write that would pass the device's end writes nothing; one inside
# is journaled.
cp "$dev_img" "$TMUX_DIR/dev.before"
start_qorv QORV_DRIVE_A="$loop"
tmux_file_name W "$loop"
tmux_wait_for "FILESZ:   1048576"
tmux_field 1048570
tmux_field 16
tmux_field 0
tmux_wait_for "<W>rite?"
tmux_keys w
tmux_wait_for "ATTEMPTED TO R/W PAST EOF!"
tmux_keys Enter
tmux_wait_gone "FILE ACCESS"
quit_qorv
no_entries "a write past the device's end"
losetup -d "$loop"
loop=""
cmp -s "$dev_img" "$TMUX_DIR/dev.before" || fail "the write past the end changed the device"

# An image without write bits: refused, no entry.
chmod 444 "$dev_img"
start_qorv QORV_DRIVE_A="$dev_img"
sectors W 1 1
tmux_wait_for "DISK WRITE PROTECTED!"
tmux_keys Enter
tmux_wait_gone "SECTOR ACCESS"
quit_qorv
no_entries "an image without write bits"
cmp -s "$dev_img" "$TMUX_DIR/dev.before" || fail "the read-only image changed"
echo "drive windows e2e: ok"
