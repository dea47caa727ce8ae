#!/usr/bin/env bash
# qorv3 driven by a key script on a pipe, its screen written to a file: the
# bytes it writes (the console's own, line feeds as CR LF), the file it edits
# and the page it prints must be exactly the golden ones. Each key script
# runs in a fresh temporary folder holding DATA.BIN (the bytes 0..99).
# Usage: piped_script_e2e.sh PATH_TO_QORV3
# With QORV_REGENERATE_GOLDEN=1 the golden files are written instead.
set -euo pipefail
# The user's journal of writes is left alone.
export QORV_JOURNAL=off
qorv3=$(realpath "$1")
golden=$(cd "$(dirname "$0")" && pwd)/golden
work=$(mktemp -d "${TMPDIR:-/tmp}/qorv3-piped.XXXXXX")
trap 'rm -rf "$work"' EXIT

bytes_0_to_99() { for i in $(seq 0 99); do printf "\\$(printf '%03o' "$i")"; done; }

# The start screen, an ignored blank, I with no choice, an A whose entry
# does not convert, then Z.
script_start() { printf 'F I A Z'; }

# The session, key by key:
#   F R DATA.BIN 90 50 Y     file access on, a read that runs past the end
#   E 0 y 200 y 201 N        two bytes edited
#   I H P 1 1 P Esc          HEX, page 1 shown and printed, page mode left
#   A 0 S x                  the list from byte 0, one scan step
#   W DATA.BIN 90 10 W y     the ten bytes written back, the dialogue again
#   MISSING Y                a file that does not exist
#   F R A -1 A 0 q Space     a record read: a negative record number, then
#                            drive A, which is not there: "Disk I/O error!"
#   B F 10 5 300             bytes 10..14 filled with 300's low 8 bits
#   I A E 5 y NUL H n        ASC edit: a key without a character (0, then
#                            its scan code) gives its scan code as the value
#   F R a\202b DEL c Y        a typed name with a CP437 byte and a DEL
#   Z
script_session() {
  printf 'FRDATA.BIN\n90\n50\nYE0\ny200\ny201\nNIHP1\n1\nP\033A0\nSx'
  printf 'WDATA.BIN\n90\n10\nWyMISSING\nY'
  printf 'FRA-1\nA0\nq BF10\n5\n300\n'
  printf 'IAE5\ny\000Hn'
  printf 'FRa\202b\177c\nYZ'
}

# The exit status each script must end with: the session's commands include
# two that fail (MISSING, drive A), so it ends as a failed script does.
declare -A want_status=([start]=0 [session]=2)

status=0
for name in start session; do
  dir="$work/$name"
  mkdir "$dir"
  bytes_0_to_99 >"$dir/DATA.BIN"
  got=0
  (cd "$dir" && "script_$name" | QORV_PRINTER="$dir/printer.txt" "$qorv3" >"$dir/screen.bin") ||
    got=$?
  [ "$got" = "${want_status[$name]}" ] ||
    { echo "FAIL: $name: exit status $got, expected ${want_status[$name]}"; status=1; continue; }
  : >>"$dir/printer.txt"
  for out in screen.bin DATA.BIN printer.txt; do
    [ "$name" = start ] && [ "$out" != screen.bin ] && continue
    want="$golden/piped-$name-$out"
    if [ "${QORV_REGENERATE_GOLDEN:-}" = 1 ]; then
      cp "$dir/$out" "$want"
    elif ! cmp "$dir/$out" "$want"; then
      echo "FAIL: $name: $out differs from $want"
      diff <(od -c "$want") <(od -c "$dir/$out") | head -20 || true
      status=1
    fi
  done
done
# A script ends with 0 only when no command failed, and with 2 after any
# failure the program told, whatever came after it; the first failure on a
# pipe does not end the script. Each case: the script, the status, and
# QORV_JOURNAL for the run.
jdir="$work/journal"
mkdir -m 700 "$jdir"
: >"$work/not-a-folder"
status_cases=(
  'FRDATA.BIN\n0\n10\nYZ|0|'"$jdir"
  'FWDATA.BIN\n0\n10\nWYZ|0|'"$jdir"
  'FRMISSING\nYZ|2|'"$jdir"
  'FRMISSING\nnDATA.BIN\n0\n10\nYZ|2|'"$jdir"
  'FWMISSING\nYZ|2|'"$jdir"
  'FRDATA.BIN\n100\nYZ|2|'"$jdir"
  'RA0\n  Z|2|'"$jdir"
  'FRMISSING\nY|2|'"$jdir"
  'FWDATA.BIN\n0\n10\nWYZ|2|'"$work/not-a-folder"
)
for c in "${status_cases[@]}"; do
  keys=${c%%|*} rest=${c#*|}
  want=${rest%%|*} journal=${rest#*|}
  dir="$work/case"
  rm -rf "$dir" && mkdir "$dir"
  bytes_0_to_99 >"$dir/DATA.BIN"
  got=0
  # shellcheck disable=SC2059 # the keys are a printf format
  (cd "$dir" && printf "$keys" | QORV_JOURNAL=$journal "$qorv3" >/dev/null 2>"$work/err") || got=$?
  [ "$got" = "$want" ] || { echo "FAIL: '$keys' ended with $got, expected $want: $(cat "$work/err")"; status=1; }
done

[ $status = 0 ] && echo "PASS: piped key scripts give the golden bytes and the exit status"
exit $status
