#!/usr/bin/env bash
# The real qorv3 driven by random key scripts on its standard input, as a
# pipe drives it: every run ends by itself within its time limit with
# status 0 or 2 (2 when a command failed; the end of a script ends the
# program as Z does), its output ends with the exit sequence, and no file outside its folder is touched.
# Usage: random_scripts.sh QORV3 [RUNS [SEED]]  (RUNS 5000 is the full run)
set -euo pipefail
# The user's journal of writes is left alone.
export QORV_JOURNAL=off
qorv3=$(realpath "$1")
runs=${2:-150}
seed=${3:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/qorv3-scripts.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 5000 /dev/urandom >D
head -c 300 /dev/urandom >X
head -c 8192 /dev/urandom >a.img
export QORV_DRIVE_A=$work/a.img QORV_PRINTER=$work/printer.txt
RANDOM=$seed
# A script: commands, answers, digits, line ends and now and then any byte.
script() {
  local n=$((20 + RANDOM % 200)) i out=""
  local pieces=(W S R P I E B A F Y N D H O X "D" 0 1 5 9 10 100 4095 -1 $'\r' $'\r' $'\n' $'\e' $'\b' ' ')
  for ((i = 0; i < n; i++)); do
    if ((RANDOM % 20 == 0)); then
      out+=$(printf "\\$(printf '%03o' $((1 + RANDOM % 255)))")
    else
      out+=${pieces[RANDOM % ${#pieces[@]}]}
    fi
  done
  printf '%s' "$out"
}
for ((run = 1; run <= runs; run++)); do
  script >"$work/script"
  status=0
  timeout 20 "$qorv3" <"$work/script" >"$work/out" 2>"$work/err" || status=$?
  # 2: a command of the script failed (a missing file, a record past the
  # disk), which random keys often make; anything else is a fault.
  if [ "$status" != 0 ] && [ "$status" != 2 ]; then
    echo "FAIL: run $run (seed $seed) ended with status $status; stderr: $(cat "$work/err")"
    cp "$work/script" "${TMPDIR:-/tmp}/qorv3-failed-script"
    echo "the script is in ${TMPDIR:-/tmp}/qorv3-failed-script"
    exit 1
  fi
  [ "$(tail -c 10 "$work/out" | od -An -c | tr -d ' \n')" = '033[1;1H033[2J' ] ||
    { echo "FAIL: run $run (seed $seed) did not end with the exit sequence"; exit 1; }
done
# qorv3 never makes a file but the printer's.
made=$(ls "$work" | grep -v -x -e D -e X -e a.img -e printer.txt -e script -e out -e err || true)
[ -z "$made" ] || { echo "FAIL: files appeared: $made"; exit 1; }
echo "random scripts: $runs runs of qorv3 ended cleanly"
