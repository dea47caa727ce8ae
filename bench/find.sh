#!/usr/bin/env bash
# FIND, measured beside its peers in the same run:
#   - a 1 GiB file of random bytes in the page cache, a 16-byte marker in
#     its last bytes: qorv's FIND in an 80x25 tmux pane (from Enter on the
#     pattern until "FOUND @:" shows), the same search headless
#     (bench/find_bench.cpp), memmem over an mmap of the file (the floor),
#     and hexedit's forward search for the same bytes (from Enter until its
#     status line shows the marker's offset; skipped when hexedit is absent);
#   - an 8 GiB sparse image as drive A, searched by sector FIND to a marker
#     in its last bytes (goal: under 10 s);
#   - qorv's peak resident memory during the 1 GiB FIND against a run that
#     only starts and quits (/usr/bin/time -v; goal: within 1.5x).
# Prints seconds, and ratios (hexedit over qorv: goal at least 10; qorv over
# memmem: goal at most 1.5).
# Usage: bench/find.sh [BUILD-DIR]   (default build/release, configured
# with -DQORV_BENCH=ON; MIB=n for another file size)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/release}")
qorv=$build/bin/qorv
headless=$build/bin/find_bench
mib=${MIB:-1024}
marker=QORVFINDMARKER16
for tool in tmux /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/install-deps.sh --bench)"; exit 1; }
done
[ -x "$qorv" ] && [ -x "$headless" ] ||
  { echo "no qorv or find_bench in $build/bin (cmake -DQORV_BENCH=ON, then build)"; exit 1; }

. "$here/bench_lib.sh"
export QORV_JOURNAL=$work/journal
now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
shows() { tm capture-pane -p -t "$1" 2>/dev/null | grep -qF -- "$2"; }
# Nanoseconds until pane $1 shows $2 (at most $3 seconds), from $4.
until_shows() {
  local deadline=$((SECONDS + $3))
  until shows "$1" "$2"; do
    ((SECONDS < deadline)) || { echo "never showed: $2" >&2; tm capture-pane -p -t "$1" >&2; exit 1; }
    sleep 0.002
  done
  echo $(($(now) - $4))
}

head -c $((mib * 1024 * 1024 - 16)) /dev/urandom >"$work/big.bin"
printf %s "$marker" >>"$work/big.bin"
size=$(stat -c %s "$work/big.bin")
hit=$((size - 16))
cat "$work/big.bin" >/dev/null  # into the page cache

read -r stream_ns floor_ns place < <("$headless" file "$work/big.bin" "$marker" 2>/dev/null)
[ "$place" = "$hit" ] || { echo "headless FIND found $place, not $hit" >&2; exit 1; }

# qorv in tmux under GNU time: FIND, file access, big.bin from byte 1.
find_in_tmux() {  # name, drive env, access letter, FROM, found text
  tm new-session -d -s q -x 80 -y 25 -c "$work" \
    "env LANG=C.UTF-8 $2 /usr/bin/time -v -o $work/$1.time $qorv"
  until_shows q "SEG: 0x...." 10 "$(now)" >/dev/null
  tm send-keys -t q F
  until_shows q "ACCESS BY" 10 "$(now)" >/dev/null
  tm send-keys -t q "$3"
  if [ "$3" = F ]; then
    until_shows q "DRIVE/PATH/FILENAME" 10 "$(now)" >/dev/null
    tm send-keys -t q DC && tm send-keys -t q -l big.bin && tm send-keys -t q Enter
  fi
  until_shows q "FROM:" 10 "$(now)" >/dev/null
  tm send-keys -t q DC && tm send-keys -t q -l "$4" && tm send-keys -t q Enter
  until_shows q "PATTERN" 10 "$(now)" >/dev/null
  tm send-keys -t q -l "$marker"
  local start
  start=$(now)
  tm send-keys -t q Enter
  until_shows q "$5" 120 "$start"
  tm send-keys -t q n
  until_shows q "SEG: 0x...." 10 "$(now)" >/dev/null
  tm send-keys -t q Z
  while tm has-session -t q 2>/dev/null; do sleep 0.05; done
}
tmux_ns=$(find_in_tmux find "" F 1 "FOUND @: $(printf %10d $((hit + 1)))")

# Start and quit only: the resident memory the program starts with.
tm new-session -d -s q -x 80 -y 25 -c "$work" "/usr/bin/time -v -o $work/start.time $qorv"
until_shows q "SEG: 0x...." 10 "$(now)" >/dev/null
tm send-keys -t q Z
while tm has-session -t q 2>/dev/null; do sleep 0.05; done

echo "FIND over a $mib MiB file in the page cache, marker in its last 16 bytes:"
echo "  memmem over mmap (floor): $(seconds "$floor_ns") s"
echo "  qorv FIND headless:       $(seconds "$stream_ns") s  ($(ratio "$stream_ns" "$floor_ns")x the floor)"
echo "  qorv FIND in tmux:        $(seconds "$tmux_ns") s  ($(ratio "$tmux_ns" "$floor_ns")x the floor)"
if command -v hexedit >/dev/null; then
  tm new-session -d -s h -x 80 -y 25 -c "$work" "hexedit big.bin"
  until_shows h "big.bin" 10 "$(now)" >/dev/null
  tm send-keys -t h /
  until_shows h "search" 10 "$(now)" >/dev/null
  tm send-keys -t h -l "$(printf %s "$marker" | od -An -tx1 | tr -d ' \n')"
  start=$(now)
  tm send-keys -t h Enter
  hex_ns=$(until_shows h "$(printf '0x%X' "$hit")" 600 "$start")
  tm kill-session -t h
  echo "  hexedit search:           $(seconds "$hex_ns") s  (hexedit over qorv in tmux: $(ratio "$hex_ns" "$tmux_ns")x)"
else
  echo "  hexedit search:           skipped: hexedit is not installed (scripts/install-deps.sh --bench)"
fi
echo "  peak resident memory:     start $(rss start) KiB, during FIND $(rss find) KiB ($(ratio "$(rss find)" "$(rss start)")x)"

rm -f "$work/big.bin"
if truncate -s 8G "$work/disk.img" 2>/dev/null; then
  printf %s "$marker" | dd of="$work/disk.img" bs=1 seek=$((8 * 1024 * 1024 * 1024 - 16)) conv=notrunc status=none
  sector=$((8 * 1024 * 1024 * 1024 / 512 - 1))
  # qorv first, while the image's holes are not yet in the page cache.
  disk_tmux=$(find_in_tmux disk "QORV_DRIVE_A=$work/disk.img" S 0 "FOUND @: $(printf %10d "$sector")")
  read -r disk_ns _ _ < <("$headless" drive "$work/disk.img" "$marker" 2>/dev/null)
  echo "Sector FIND over an 8 GiB sparse image to its last bytes (goal: under 10 s):"
  echo "  qorv FIND in tmux:        $(seconds "$disk_tmux") s  (first pass over the holes)"
  echo "  qorv FIND headless:       $(seconds "$disk_ns") s  (second pass)"
  echo "  peak resident memory:     $(rss disk) KiB ($(ratio "$(rss disk)" "$(rss start)")x the start)"
else
  echo "Sector FIND over an 8 GiB sparse image: skipped: the file system refused a sparse 8 GiB file"
fi
