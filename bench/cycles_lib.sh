# What the cycle benchmarks share, to be sourced. The cycles run with the
# journal of writes off, so that they measure the transfers themselves and
# leave no entries behind; QORV_JOURNAL=PATH measures them with it.
export QORV_JOURNAL=${QORV_JOURNAL:-off}

# cycle_script N [NAME]: qorv3's keys for N cycles on NAME, DATA.BIN unless
# given (file access on; read bytes 0-4095, change byte v % 256 to v % 256,
# write them back), then Z.
cycle_script() {
  local v name=${2:-DATA.BIN}
  printf 'F'
  for ((v = 0; v < $1; v++)); do
    printf 'R%s\n0\n4096\nYE%d\ny%d\nNW%s\n0\n4096\nWY' "$name" $((v % 256)) $((v % 256)) "$name"
  done
  printf 'Z'
}

# time_cycles QORV3 DIR SCRIPT: nanoseconds qorv3 takes for SCRIPT in DIR
# (its screen's bytes to a file); fails unless every cycle wrote.
time_cycles() {
  local start end
  start=$(date +%s%N)
  (cd "$2" && "$1" <"$3" >"$2/screen.bin")
  end=$(date +%s%N)
  local want done_count
  want=$(grep -o 'WY' "$3" | wc -l)
  done_count=$(grep -ao 'bytes written' "$2/screen.bin" | wc -l)
  [ "$done_count" = "$want" ] || { echo "qorv3 wrote $done_count times, not $want" >&2; exit 1; }
  echo $((end - start))
}

# report_ratio FILE WHAT A B: FILE has one line a run, "A-ns B-ns"; prints
# both medians in seconds and A/B: the median, smallest and largest of the
# run-by-run ratios.
report_ratio() {
  awk -v what="$2" -v a="$3" -v b="$4" '
    { x[NR] = $1 / 1e9; y[NR] = $2 / 1e9; r[NR] = $1 / $2 }
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    END {
      printf "%s, %d runs\n%-14s %8.3f s\n%-14s %8.3f s\n", what, NR, a, median(x, NR), b, median(y, NR)
      printf "%s / %s: median %.2f, min %.2f, max %.2f\n", a, b, median(r, NR), r[1], r[NR]
    }' "$1"
}
