#!/usr/bin/env bash
# The journal of writes with the real programs: qorv3 writes a file range
# (past the file's end) and a disk record from a piped key script; qorv
# --journal lists both, qorv --undo puts each target back byte for byte,
# an undo is undone, a target changed since is refused, and a torn entry is
# told at exit and undone; a journal that cannot be written stops the
# writes. The journal lives in a temporary folder.
# Usage: journal_e2e.sh PATH_TO_QORV PATH_TO_QORV3
set -euo pipefail
qorv=$(realpath "$1")
qorv3=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/qorv-journal.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QORV_JOURNAL="$work/journal" QORV_DRIVE_A="$work/a.img"
fail() {
  echo "FAIL: $*"
  exit 1
}
cd "$work"
head -c 100 /dev/urandom >DATA.BIN
head -c 8192 /dev/urandom >a.img
cp DATA.BIN data.orig
cp a.img image.orig

# File access on, 20 bytes of the (empty) buffer written at byte 90, then
# file access off and record 3 of drive A written.
printf 'FWDATA.BIN\n90\n20\nWYFWA3\nWZ' | "$qorv3" >/dev/null 2>err || fail "qorv3: $(cat err)"
[ ! -s err ] || fail "qorv3 said: $(cat err)"
[ "$(stat -c %s DATA.BIN)" = 110 ] || fail "the file write did not happen"
cmp -s a.img image.orig && fail "the record write did not happen"

list=$("$qorv" --journal)
[ "$(wc -l <<<"$list")" = 2 ] || fail "the listing: $list"
grep -q "^2  .*  qorv3  $work/a.img  offset 1536  length 512  complete$" <<<"$list" ||
  fail "the record write is not listed first: $list"
grep -q "^1  .*  qorv3  $work/DATA.BIN  offset 90  length 20  complete$" <<<"$list" ||
  fail "the file write is not listed: $list"

"$qorv" --undo >out || fail "undo of the record write"
grep -q "^entry 2 undone" out || fail "undo said: $(cat out)"
cmp a.img image.orig || fail "the image did not come back"
"$qorv" --undo 1 >out || fail "undo of the file write"
cmp DATA.BIN data.orig || fail "the file did not come back: $(cat out)"
grep -q "cut back to 100 bytes; this undo is entry 4" out || fail "undo said: $(cat out)"

"$qorv" --undo 4 >/dev/null || fail "the undo of the undo"
[ "$(stat -c %s DATA.BIN)" = 110 ] || fail "undoing the undo did not put the write back"
printf 'X' | dd of=DATA.BIN bs=1 seek=95 conv=notrunc status=none
status=0
"$qorv" --undo 1 2>err || status=$?
[ $status = 1 ] || fail "an undo over changed bytes ended with $status"
grep -q "no longer holds the bytes that entry wrote" err || fail "the refusal: $(cat err)"
[ "$(stat -c %s DATA.BIN)" = 110 ] || fail "a refused undo changed the file"

# Entry 1's state byte cleared: the entry reads as torn, as after a crash.
seg="$QORV_JOURNAL/00000001.qj"
printf '\0' | dd of="$seg" bs=1 seek=24 conv=notrunc status=none
printf 'Z' | "$qorv3" >/dev/null 2>err || fail "qorv3 with a torn entry"
grep -q "^qorv3: the journal of writes holds 1 torn write .*qorv --journal.*qorv --undo" err ||
  fail "no word of the torn entry: $(cat err)"
"$qorv" --journal | grep -q "^1  .*  torn$" || fail "the listing shows no torn entry"
"$qorv" --undo 1 >out || fail "the torn entry is not undone"
grep -q "entry 1 is torn" out || fail "the torn undo said: $(cat out)"
cmp DATA.BIN data.orig || fail "the torn entry's undo did not restore the file"

[ "$(stat -c %a "$QORV_JOURNAL")" = 700 ] || fail "the journal folder's mode"
[ "$(stat -c %a "$seg")" = 600 ] || fail "the journal file's mode"

# A journal that cannot be written stops both writes, which fail as writes
# do, and the reason is told at exit.
cp DATA.BIN data.before
cp a.img image.before
# The script ends with 2: its commands failed.
status=0
printf 'FWDATA.BIN\n0\n20\nWYFWA3\nWZ' |
  QORV_JOURNAL="$work/DATA.BIN/journal" "$qorv3" >screen 2>err || status=$?
[ $status = 2 ] || fail "qorv3 with no journal ended with $status"
grep -q "An error (seek/read) has occurred" screen || fail "the file write did not fail"
grep -q "Write fault!" screen || fail "the record write did not fail"
grep -q "^qorv3: a write was not done: the journal of writes ($work/DATA.BIN/journal): " err ||
  fail "no reason at exit: $(cat err)"
cmp DATA.BIN data.before && cmp a.img image.before || fail "a write was done without its entry"
echo "PASS: writes of both programs undone through the journal"
