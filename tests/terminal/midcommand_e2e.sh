#!/usr/bin/env bash
# Signals and resizes in the middle of a command, in tmux: each program is
# stopped at its write question (qorv's "<W>rite?", qorv3's "<W>rite?") and
# then ended by a signal, which leaves the file as it was, the terminal
# whole and the exit status 128 + the signal; or the terminal is made too
# small and then large again there, after which the write goes through and
# the bytes reach the file. Usage: midcommand_e2e.sh QORV QORV3
set -euo pipefail
qorv=$(realpath "$1")
qorv3=$(realpath "$2")
. "$(dirname "$0")/../support/tmux_lib.sh"
tmux_setup
work=$TMUX_DIR/work
mkdir -p "$work"
head -c 100 /dev/urandom >"$work/ORIG.BIN"
printf 'new bytes!' >"$work/NEW.BIN"

tmux_shell
tmux_run "cd $work"

# start PROGRAM: runs it from the shell with OUT.BIN fresh, noting the
# terminal settings before and, after it ends, its status and the settings.
start() {
  cp "$work/ORIG.BIN" "$work/OUT.BIN"
  rm -f "$TMUX_DIR/before" "$TMUX_DIR/after"
  tmux_run "clear; stty -g > $TMUX_DIR/before; $1; echo ended-\$?; stty -g > $TMUX_DIR/after"
}

# to_qorv_question: qorv reads NEW.BIN into the buffer, then asks to write
# its 10 bytes over the start of OUT.BIN.
to_qorv_question() {
  start "$qorv"
  tmux_wait_for "SEG: 0x...."
  local verb
  for verb in R W; do
    tmux_keys "$verb"
    tmux_wait_for "ACCESS BY:"
    tmux_keys F
    tmux_wait_for "DRIVE/PATH/FILENAME"
    tmux_keys DC
    if [ $verb = R ]; then tmux_type NEW.BIN; else tmux_type OUT.BIN; fi
    tmux_keys Enter
    tmux_wait_for "FILESZ:"
    tmux_keys DC 1 Enter DC 1 0 Enter DC 0 Enter
    if [ $verb = R ]; then
      tmux_wait_for "<R>ead?"
      tmux_keys r
      tmux_wait_for "PAUSED..."
      tmux_keys Enter
      tmux_wait_gone "PAUSED..."
    fi
  done
  tmux_wait_for "<W>rite?"
}

# to_qorv3_question: qorv3 with file access on reads NEW.BIN, then asks to
# write its 10 bytes at the start of OUT.BIN.
to_qorv3_question() {
  start "$qorv3"
  tmux_wait_for "COMMAND?"
  tmux_keys F R
  tmux_wait_for "File to read:"
  tmux_type "NEW.BIN"
  tmux_keys Enter
  tmux_type 0
  tmux_keys Enter
  tmux_type 10
  tmux_keys Enter
  tmux_wait_for "bytes read."
  tmux_keys Y
  tmux_wait_for "COMMAND?"
  tmux_keys W
  tmux_wait_for "File to write to:"
  tmux_type "OUT.BIN"
  tmux_keys Enter
  tmux_type 0
  tmux_keys Enter
  tmux_type 10
  tmux_keys Enter
  tmux_wait_for "<W>rite?"
}

# finished WHAT STATUS: the program ended with STATUS, the terminal is whole.
finished() {
  tmux_wait_for "ended-$2"
  tmux_wait_file "$TMUX_DIR/after"
  cmp -s "$TMUX_DIR/before" "$TMUX_DIR/after" || fail "$1: the terminal settings changed"
  [ "$(tmux_display '#{alternate_on}')" = 0 ] || fail "$1: still on the alternate screen"
  [ "$(tmux_display '#{cursor_flag}')" = 1 ] || fail "$1: the cursor is hidden"
}

for program in qorv qorv3; do
  for sig in TERM HUP INT QUIT USR1 USR2 ALRM PIPE; do
    "to_${program}_question"
    kill -"$sig" "$(tmux_child_pid)"
    finished "$program, SIG$sig at the write question" $((128 + $(kill -l "$sig")))
    cmp -s "$work/ORIG.BIN" "$work/OUT.BIN" || fail "$program, SIG$sig: OUT.BIN changed"
  done

  # Too small and back at the question: the question is whole again and the
  # write goes through.
  "to_${program}_question"
  tmux_resize 60 20
  tmux_wait_for "needs a terminal of at least 80 x 24"
  tmux_resize 80 25
  tmux_wait_for "<W>rite?"
  tmux_keys W
  if [ $program = qorv ]; then
    tmux_wait_for "XFERED:    10"
    tmux_keys Enter Z
  else
    tmux_wait_for "bytes written."
    tmux_keys Y
    tmux_wait_for "COMMAND?"
    tmux_keys Z
  fi
  finished "$program, resized at the write question" 0
  { cat "$work/NEW.BIN"; tail -c 90 "$work/ORIG.BIN"; } | cmp -s - "$work/OUT.BIN" ||
    fail "$program: the write after the resize did not reach OUT.BIN"
done
echo "signals and resizes in the middle of a command: all checks passed"
