#!/usr/bin/env bash
# An ending signal while a write waits for the journal's lock (another
# program holds it, here flock(1)): qorv3 ends at once with 128 + the
# signal, and nothing is written, neither the file nor an entry.
# Usage: journal_signal_e2e.sh PATH_TO_QORV3
set -euo pipefail
qorv3=$(realpath "$1")
command -v flock >/dev/null || { echo "SKIP: no flock(1)"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/qorv-journal-signal.XXXXXX")
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export QORV_JOURNAL="$work/journal"
fail() {
  echo "FAIL: $*"
  exit 1
}
cd "$work"
head -c 100 /dev/urandom >DATA.BIN
# One write first, so that the journal and its lock file are there.
printf 'FWDATA.BIN\n0\n20\nWYZ' | "$qorv3" >/dev/null 2>err || fail "qorv3: $(cat err)"
cp DATA.BIN data.before
cp journal/00000001.qj segment.before

for sig in TERM INT; do
  # The lock's holder: the lock is taken on descriptor 9, which sleep
  # keeps, so that it goes with the one process killed at the end.
  (exec 9>>journal/lock && flock 9 && exec sleep 60 >/dev/null 2>&1) &
  holder=$!
  for ((i = 0; i < 200; i++)); do
    flock -n journal/lock true || break
    sleep 0.05
  done
  flock -n journal/lock true && fail "the lock's holder never took it"
  # A background job of a script starts with SIGINT ignored: the program
  # gets it as a terminal's Ctrl-C would reach it.
  printf 'FWDATA.BIN\n40\n20\nWYZ' >keys
  python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$qorv3" <keys >screen 2>err &
  pid=$!
  # Until it waits in the lock (bounded: 10 s).
  for ((i = 0; i < 200; i++)); do
    grep -qi lock "/proc/$pid/wchan" 2>/dev/null && break
    sleep 0.05
  done
  grep -qi lock "/proc/$pid/wchan" || fail "SIG$sig: qorv3 never waited for the lock"
  kill -s "$sig" "$pid"
  status=0
  wait "$pid" || status=$?
  want=$((128 + $(kill -l "$sig")))
  # Still held: the program did not wait for it to be let go.
  kill -0 "$holder" || fail "SIG$sig: the lock was let go before the program ended"
  [ "$status" = "$want" ] || fail "SIG$sig: exit status $status, not $want: $(cat err)"
  cmp -s DATA.BIN data.before || fail "SIG$sig: the file was written"
  cmp -s journal/00000001.qj segment.before || fail "SIG$sig: the journal was written"
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  holder=
done
echo "PASS: a signal during the wait for the journal's lock ends the program, nothing written"
