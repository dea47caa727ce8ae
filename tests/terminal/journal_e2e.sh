#!/usr/bin/env bash
# The journal of writes with the real programs: qorv3 writes a file range
# (past the file's end) and a disk record from a piped key script; qorv
# --journal lists both, qorv --undo puts each target back byte for byte,
# an undo is undone, a target changed since is refused, and a torn entry is
# told at exit and undone (refused where the journal keeps no identity of
# its target); --redo walks forward again until a newer write, an undo
# through a link is refused, and so, as root, is one on a loop device now
# showing another image; a journal that cannot be written stops the
# writes. The journal lives in a temporary folder.
# Usage: journal_e2e.sh PATH_TO_QORV PATH_TO_QORV3
set -euo pipefail
qorv=$(realpath "$1")
qorv3=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/qorv-journal.XXXXXX")
loop=""
cleanup() {
  [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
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
# A journal of format 1 keeps no identity of the target: its torn entry is
# then not undone, as nothing tells that the path names the same file.
format=$(od -An -tu4 -j8 -N4 "$seg" | tr -d ' ')
if [ "$format" = 1 ]; then
  cp DATA.BIN data.torn
  "$qorv" --undo 1 2>err && fail "a torn entry with no identity was undone"
  grep -q "entry 1 is torn (its write did not finish) and records no identity" err ||
    fail "the refusal: $(cat err)"
  cmp DATA.BIN data.torn || fail "a refused undo changed the file"
  echo "note: journal format 1 keeps no identity; the torn undo was refused, as it must be"
  cp data.orig DATA.BIN
else
  "$qorv" --undo 1 >out || fail "the torn entry is not undone"
  grep -q "entry 1 is torn" out || fail "the torn undo said: $(cat out)"
  cmp DATA.BIN data.orig || fail "the torn entry's undo did not restore the file"
fi

# --redo walks forward again through what --undo walked back; a newer
# write to the same target ends it. A journal of its own, so that no undo
# above is there to redo.
export QORV_JOURNAL="$work/walk-journal"
# (qorv3's buffer holds zeros: each write puts zeros at its place.)
printf 'one-two-three' >walk.bin
cp walk.bin walk.0
for at in 0 4; do
  printf 'FWwalk.bin\n%s\n4\nWYZ' $at | "$qorv3" >/dev/null 2>err || fail "qorv3: $(cat err)"
done
cp walk.bin walk.2
"$qorv" --undo >out && "$qorv" --undo >>out || fail "walking back: $(cat out)"
cmp walk.bin walk.0 || fail "two undos did not walk back to the start"
"$qorv" --redo >out || fail "the first redo: $(cat out)"
grep -q "^entry [0-9]* redone: entry [0-9]* undone" out || fail "the redo said: $(cat out)"
[ "$(head -c 8 walk.bin | od -An -c | tr -s ' ')" = ' \0 \0 \0 \0 t w o -' ] ||
  fail "the first redo did not put the first write back alone"
"$qorv" --redo >/dev/null || fail "the second redo"
cmp walk.bin walk.2 || fail "two redos did not walk forward to both writes"
"$qorv" --redo 2>err && fail "a redo with nothing undone"
grep -q "^qorv: the journal holds no undo to redo$" err || fail "the redo refusal: $(cat err)"
"$qorv" --undo >/dev/null || fail "the undo before a new write"
printf 'FWwalk.bin\n8\n2\nWYZ' | "$qorv3" >/dev/null 2>err || fail "qorv3: $(cat err)"
cp walk.bin walk.new
"$qorv" --redo 2>err && fail "a redo over a newer write"
grep -q "a new write ends what can be redone" err || fail "the redo refusal: $(cat err)"
cmp walk.bin walk.new || fail "a refused redo changed the file"
"$qorv" --help | grep -q "^  --redo  *undo the newest undo that is not undone$" ||
  fail "--help does not list --redo"
# With another argument it is the program's: the black-and-white screen.
"$qorv" --redo x </dev/null >/dev/null 2>err && fail "--redo took an argument"
grep -q "must be a terminal" err || fail "--redo x was not the program's: $(cat err)"
"$qorv" --undo 18446744073709551616 2>err && fail "an entry number past 64 bits"
grep -q "takes the number of an entry" err || fail "a number past 64 bits: $(cat err)"

export QORV_JOURNAL="$work/journal"

# A file replaced by a link to another file since its write: the undo
# refuses and the other file is untouched, whatever bytes it holds.
printf 'victim' >victim.bin
printf 'linked' >link.bin
printf 'FWlink.bin\n0\n3\nWYZ' | "$qorv3" >/dev/null 2>err || fail "qorv3: $(cat err)"
cp link.bin victim.bin
cp victim.bin victim.orig
rm link.bin
ln -s victim.bin link.bin
"$qorv" --undo 2>err && fail "an undo through a link"
grep -q "link.bin is now a symbolic link, which is not followed" err || fail "the link: $(cat err)"
cmp victim.bin victim.orig || fail "the undo wrote through the link"

# A torn record write on a loop device, then another image on the same
# node: the undo refuses and the other image is untouched (as root only).
if [ "$(id -u)" = 0 ] && loop=$(losetup -f --show a.img 2>/dev/null); then
  export QORV_JOURNAL="$work/loop-journal"
  printf 'WA3\nWZ' | QORV_DRIVE_A="$loop" "$qorv3" >/dev/null 2>err || fail "qorv3: $(cat err)"
  printf '\0' | dd of="$QORV_JOURNAL/00000001.qj" bs=1 seek=24 conv=notrunc status=none
  "$qorv" --journal | grep -q "^1  .*  qorv3  $loop (7:[0-9]*)  offset 1536  length 512  torn$" ||
    fail "the loop device's torn entry: $("$qorv" --journal)"
  losetup -d "$loop"
  cp a.img other.img
  cp other.img other.orig
  if losetup "$loop" other.img 2>/dev/null; then
    "$qorv" --undo 2>err && fail "an undo on another image"
    refusal="is no longer attached to the file the entry wrote to"
    [ "$format" != 1 ] || refusal="records no identity"
    grep -q "$refusal" err || fail "the refusal: $(cat err)"
    losetup -d "$loop"
    cmp other.img other.orig || fail "the undo wrote into the other image"
  else
    echo "note: $loop was taken before it could be attached again; the loop case was skipped"
  fi
  loop=""
  export QORV_JOURNAL="$work/journal"
else
  loop=""
  echo "note: no loop device could be made here; the loop case was skipped"
fi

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
