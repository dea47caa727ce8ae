#!/usr/bin/env bash
# Real disks and real names end to end: qorv in tmux on an image of more
# than 65,536 sectors (no number lands on another sector), names that are
# no file, a full device, a read-only loop device (when root may make one),
# non-ASCII and same-but-for-case names; then qorv3 on key scripts: a
# record number past 16 bits, a 60-character absolute path, a long name
# with the answers after it on its line.
# Usage: real_data_e2e.sh path/to/qorv path/to/qorv3
set -euo pipefail
qorv=$(realpath "$1")
qorv3=$(realpath "$2")
here=$(dirname "$0")
. "$here/../support/tmux_lib.sh"
export PATH="$PATH:/usr/sbin:/sbin"
tmux_setup
dir=$TMUX_DIR/work
mkdir "$dir"

# error_box MESSAGE: the box shows MESSAGE, and a key closes it.
error_box() {
  tmux_wait_for "$1"
  tmux_keys Enter
  tmux_wait_gone "$1"
}
start_qorv() {
  tmux_start "sh -c 'cd $dir && exec env QORV_DRIVE_A=$1 $qorv'"
  tmux_wait_for "SEG: 0x...."
}

# An image of 70,001 sectors, each with its number in its first bytes.
img=$dir/big.img
truncate -s $((70001 * 512)) "$img"
for s in 0 1 4464 65534 65535 70000; do
  le=$(printf '\\x%02x' $((s & 255)) $((s >> 8 & 255)) $((s >> 16 & 255)) $((s >> 24 & 255)))
  for _ in 1 2 3 4 5 6 7 8; do printf "$le"; done |
    dd of="$img" bs=512 seek="$s" conv=notrunc status=none
done
cp "$img" "$TMUX_DIR/big.before"
start_qorv "$img"

# START @ 70000 reaches no disk at all, in either direction.
for command in R W; do
  tmux_keys "$command"
  tmux_wait_for "ACCESS BY:"
  tmux_keys S
  tmux_wait_for "DRIVE: A"
  tmux_field 70000
  error_box "SECTOR NOT FOUND!"
  tmux_wait_gone "SECTOR ACCESS"
done
# From 65535, two sectors: 65535 is written, then the transfer stops.
tmux_keys W
tmux_wait_for "ACCESS BY:"
tmux_keys S
tmux_wait_for "DRIVE: A"
tmux_field 65535
tmux_field 2
tmux_field 0
tmux_wait_for "<W>rite?"
tmux_keys w
tmux_wait_for "SECTOR NOT FOUND!"
tmux_shows "@:     1" || fail "the transfer did not stop at its second sector"
tmux_keys Enter
tmux_wait_gone "SECTOR ACCESS"

# Names that are no file cannot be opened, in both directions; a full
# device fails at its write.
mkdir "$dir/FOLDER"
mkfifo "$dir/PIPE"
for name in FOLDER PIPE /dev/zero; do
  tmux_file_name R "$name"
  error_box "DATA ERROR!"
done
for name in FOLDER PIPE; do
  tmux_file_name W "$name"
  error_box "DATA ERROR!"
done
tmux_file_name W /dev/full
tmux_wait_for "FILESZ:         0"
tmux_field 1
tmux_field 4
tmux_field 0
tmux_wait_for "<W>rite?"
tmux_keys w
error_box "WRITING ERROR!"

# A typed accented name reaches its UTF-8 file; abc.bin reaches abc.bin
# beside ABC.BIN.
printf 'accented' >"$dir/é.bin"
printf 'lower' >"$dir/abc.bin"
printf 'UPPER!' >"$dir/ABC.BIN"
for pair in "é.bin:8" "abc.bin:5" "ABC.BIN:6"; do
  tmux_file_name R "${pair%%:*}"
  tmux_wait_for "FILESZ:         ${pair##*:}"
  tmux_field 0
  tmux_wait_gone "FILE ACCESS"
done
tmux_keys Z
tmux_wait_gone "SEG: 0x...."

python3 - "$TMUX_DIR/big.before" "$img" <<'PY' || fail "the image changed outside sector 65535"
import sys
before = open(sys.argv[1], "rb").read()
after = open(sys.argv[2], "rb").read()
want = before[:65535 * 512] + bytes(512) + before[65536 * 512:]
sys.exit(0 if after == want else 1)
PY

# A read-only loop device is write-protected, and keeps its bytes.
if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null &&
  loop=$(losetup -r -f --show "$TMUX_DIR/big.before" 2>/dev/null); then
  start_qorv "$loop"
  tmux_keys W
  tmux_wait_for "ACCESS BY:"
  tmux_keys S
  tmux_field 1
  tmux_field 1
  tmux_field 0
  tmux_wait_for "<W>rite?"
  tmux_keys w
  tmux_wait_for "DISK WRITE PROTECTED!"
  tmux_keys Enter Z
  tmux_wait_gone "SEG: 0x...."
  losetup -d "$loop"
else
  echo "no read-only loop device here: that case is not run"
fi

# The page view: a folder as its FILE source cannot be opened; sectors of
# an image that is not there are a drive that is not ready, as in READ.
start_qorv "$dir/missing.img"
tmux_keys P
tmux_wait_for "FILE DUMP:   OFF"
tmux_keys Down Down Down Down Space DC
tmux_type FOLDER
tmux_keys Enter
tmux_wait_for "FILE NAME:   FOLDER"
tmux_keys Down Down Down Down Down Down Down Down Space
tmux_wait_for "ACCESS MODE:   FILE"
tmux_keys End
error_box "DATA ERROR!"
tmux_wait_for "FILE DUMP:   OFF"
tmux_keys Space
tmux_wait_for "ACCESS MODE:   ABSOLUTE"
tmux_keys End
error_box "DRIVE NOT READY!"
tmux_wait_for "FILE DUMP:   OFF"
tmux_keys Escape
tmux_wait_gone "PAGE OPERATION"
tmux_keys Z
tmux_wait_gone "SEG: 0x...."

# qorv3 on key scripts.
cd "$dir"
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 4)' >"$dir/rec.img"
cp "$dir/rec.img" "$TMUX_DIR/rec.before"
# Both records are refused: the script ends with 2, as a script whose
# commands failed does.
status=0
printf 'WA65537\nkRA65537\nkZ' | QORV_DRIVE_A="$dir/rec.img" "$qorv3" >"$TMUX_DIR/rec.out" ||
  status=$?
[ $status = 2 ] || fail "qorv3 ended the record script with $status"
cmp "$dir/rec.img" "$TMUX_DIR/rec.before" || fail "record 65537 changed the disk"
grep -aq "Record not found" "$TMUX_DIR/rec.out" || fail "record 65537 was not refused"
grep -aq "About to write" "$TMUX_DIR/rec.out" && fail "record 65537 was asked to be written"

long=$dir/a-folder-for-a-long-path
mkdir "$long"
path=$long/$(printf 'x%.0s' $(seq 1 $((59 - ${#long}))))
[ ${#path} = 60 ] || fail "the long path is ${#path} characters"
printf '0123456789' >"$path"
printf 'abcdefghijkl.bin' >"$dir/abcdefghijkl.bin"
printf 'FR%s 2 3\nYW%s 8 3\nWYRabcdefghijkl.bin 12\n4\nYZ' "$path" "$path" |
  "$qorv3" >"$TMUX_DIR/files.out" || fail "qorv3 failed on the file script"
[ "$(cat "$path")" = 01234567234 ] || fail "the 60-character path was not read and written: $(cat "$path")"
grep -aq "Done!  4 bytes read." "$TMUX_DIR/files.out" || fail "the 16-character name was not read"
grep -aq "Unable to open" "$TMUX_DIR/files.out" && fail "a name was cut"
echo "real data e2e: ok"
