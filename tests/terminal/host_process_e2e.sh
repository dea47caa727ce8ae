#!/usr/bin/env bash
# What both programs do with the host process: --help and --version without
# touching the terminal, and their failure when the text cannot be written;
# closed standard descriptors; a terminal type that cannot place the cursor;
# qorv3's screen output failing. Usage: host_process_e2e.sh QORV QORV3
set -euo pipefail
qorv=$(realpath "$1")
qorv3=$(realpath "$2")
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup
work=$TMUX_DIR

# check WHAT WANT COMMAND...: COMMAND (a shell command line, with its own
# redirections) exits with WANT.
check() {
  local what=$1 want=$2 got=0
  shift 2
  eval "$*" || got=$?
  [ "$got" = "$want" ] || fail "$what: exit status $got, expected $want"
}

for prog in "$qorv" "$qorv3"; do
  name=$(basename "$prog")
  help=$("$prog" --help)
  grep -q "^Usage: $name" <<<"$help" || fail "$name --help: $help"
  [ "$(wc -l <<<"$help")" -lt 40 ] || fail "$name --help is 40 lines or more"
  drives=Z
  [ "$name" = qorv3 ] && drives=F  # qorv3 reaches drives A to F only
  grep -q "QORV_DRIVE_A .. QORV_DRIVE_$drives " <<<"$help" || fail "$name --help names no drives"
  grep -q "QORV_PRINTER" <<<"$help" || fail "$name --help names no printer"
  # Text that cannot be written fails, with a message.
  for arg in --help --version; do
    check "$name $arg >/dev/full" 1 '"$prog" $arg >/dev/full 2>"$work/err"'
    grep -q "^$name: standard output: No space left on device" "$work/err" ||
      fail "$name $arg >/dev/full said: $(cat "$work/err")"
  done
done
[ "$("$qorv" --version)" = "qorv 4.0" ] || fail "qorv --version"
[ "$("$qorv3" --version)" = "qorv3 3.0" ] || fail "qorv3 --version"

# qorv3 with its input closed: the end of input, as Z (and no hang).
check "qorv3 <&-" 0 'timeout 10 "$qorv3" <&- >"$work/closed-in.out"'
[ "$(tail -c 10 "$work/closed-in.out" | od -An -c | tr -d ' \n')" = '033[1;1H033[2J' ] ||
  fail "qorv3 <&- did not end as Z does"
# Output closed: the first screen bytes fail as on a closed descriptor;
# the help text too. Error output closed: the run is whole.
for args in "" --help; do
  check "qorv3 $args >&-" 1 'timeout 10 "$qorv3" $args >&- 2>"$work/err" <<<"Z"'
  grep -qx "qorv3: standard output: Bad file descriptor" "$work/err" ||
    fail "qorv3 $args >&- said: $(cat "$work/err")"
done
check "qorv3 2>&-" 0 'timeout 10 "$qorv3" 2>&- >/dev/null <<<"Z"'
# qorv needs a terminal: without one it says so, also with its input closed.
check "qorv <&-" 1 'timeout 10 "$qorv" <&- 2>"$work/err"'
grep -q "terminal" "$work/err" || fail "qorv <&- said: $(cat "$work/err")"

# qorv3 whose screen output fails says so and fails.
check "qorv3 >/dev/full" 1 '"$qorv3" <<<"FFZ" >/dev/full 2>"$work/err"'
grep -q "qorv3: standard output: No space left on device" "$work/err" ||
  fail "qorv3 >/dev/full said: $(cat "$work/err")"
# ... also when its reader goes away (the scan to the end of the buffer
# writes far more than the reader takes).
set +e
printf 'S' | "$qorv3" 2>"$work/err" | head -c 10 >/dev/null
piped=${PIPESTATUS[1]}
set -e
[ "$piped" = 1 ] || fail "qorv3 into a closed pipe: exit status $piped"
grep -q "qorv3: standard output: Broken pipe" "$work/err" ||
  fail "qorv3 into a closed pipe said: $(cat "$work/err")"

# A printer that fails during the run: the run goes on, and at its end one
# line names the printer and the reason, and the exit status is 1.
check "qorv3 printing to /dev/full" 1 \
  'QORV_PRINTER=/dev/full "$qorv3" <<<$'"'"'P1\r1\rP\x1bZ'"'"' >/dev/null 2>"$work/err"'
[ "$(cat "$work/err")" = "qorv3: printer /dev/full: cannot write: No space left on device" ] ||
  fail "qorv3 with a failing printer said: $(cat "$work/err")"

# A terminal type without cursor addressing is refused, for both.
tmux_shell
for prog in "$qorv" "$qorv3"; do
  name=$(basename "$prog")
  tmux_run "TERM=dumb $prog 2>$work/$name-dumb.err; echo $name-dumb-\$?"
  tmux_wait_for "$name-dumb-1"
  grep -q "the terminal type \"dumb\" cannot place the cursor" "$work/$name-dumb.err" ||
    fail "$name with TERM=dumb said: $(cat "$work/$name-dumb.err")"
  # --help and --version write to the terminal, exit 0 and leave its
  # settings as they were.
  for arg in --help --version; do
    rm -f "$work/before" "$work/after"
    tmux_run "clear; stty -g > $work/before; $prog $arg; echo $name$arg-\$?; stty -g > $work/after"
    tmux_wait_for "$name$arg-0"
    tmux_wait_file "$work/after"
    cmp -s "$work/before" "$work/after" || fail "$name $arg changed the terminal settings"
  done
  tmux_shows "$name $(grep -o '[0-9.]*$' <<<"$("$prog" --version)")" || fail "$name --version not on the screen"
done

echo "host process: all checks passed"
