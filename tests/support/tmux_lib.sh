# Helpers for end-to-end tests in tmux, to be sourced by a test script.
#
# tmux_setup makes a private tmux server (its own -L socket and a config
# with no status line and no escape delay) and a temporary folder, which
# also holds the programs' journal of writes and state folder
# (QORV_JOURNAL, XDG_STATE_HOME), both removed on exit.
# tmux_start runs a command in a window of TMUX_COLS x
# TMUX_ROWS (80x25 unless set) in the locale TMUX_LANG (C.UTF-8 unless set);
# the helpers then type keys into it and read its screen. Every wait is
# bounded: a screen that never shows what is awaited fails the test. A
# failure (fail, or any command that ends the script with an error) prints
# the exit status the program wrote (any file in TMUX_DIR whose name holds
# "status"), the pane's history and its screen, and keeps TMUX_DIR.
#
# Exits 77 (skipped) only when tmux is missing. Safe under set -euo pipefail.

TMUX_WAIT_SECONDS=${TMUX_WAIT_SECONDS:-10}

tmux_setup() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 77
  fi
  TMUX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qorv-e2e.XXXXXX")
  TMUX_SOCKET="qorv-e2e-$$-$RANDOM"
  printf 'set -g status off\nset -g escape-time 0\n' >"$TMUX_DIR/tmux.conf"
  # The programs' journal of writes, and any other state of theirs, go to the
  # test's folder, never the user's.
  export QORV_JOURNAL="$TMUX_DIR/journal" XDG_STATE_HOME="$TMUX_DIR/state"
  unset QORV_JOURNAL_MAX
  trap tmux_cleanup EXIT
}

tmux_cleanup() {
  local rc=$?
  if [ $rc -ne 0 ] && [ $rc -ne 77 ] && [ -z "${TMUX_REPORTED:-}" ]; then
    echo "FAIL: the script ended with status $rc"
    tmux_report
  fi
  tmux -L "$TMUX_SOCKET" kill-server >/dev/null 2>&1 || true
  if [ -n "${TMUX_REPORTED:-}" ]; then
    echo "kept: $TMUX_DIR"
  elif [ -n "${TMUX_DIR:-}" ]; then
    rm -rf "$TMUX_DIR"
  fi
}

# tmux_report: what a failure leaves behind, on standard output.
tmux_report() {
  TMUX_REPORTED=1
  echo "---- exit status ----"
  local f found=0
  for f in "$TMUX_DIR"/*status*; do
    [ -f "$f" ] || continue
    echo "$(basename "$f"): $(cat "$f")"
    found=1
  done
  [ $found = 1 ] || echo "no status written: the program had not ended"
  echo "---- pane history, then the screen ----"
  tm capture-pane -p -S - -t test 2>/dev/null || echo "(no pane)"
  if [ "$(tmux_display '#{alternate_on}' 2>/dev/null)" = 1 ]; then
    echo "---- the screen under the alternate screen ----"
    tm capture-pane -p -a -q -t test 2>/dev/null || true
  fi
  echo "----------------"
}

# tmux on the private server.
tm() {
  tmux -L "$TMUX_SOCKET" -f "$TMUX_DIR/tmux.conf" "$@"
}

# tmux_start COMMAND: runs COMMAND (a shell command line) in a new window of
# session "test", TMUX_COLS x TMUX_ROWS, in the locale TMUX_LANG.
tmux_start() {
  local lang=${TMUX_LANG:-C.UTF-8} tries=0
  # A server whose last session has just ended may still be exiting and
  # refuse the new session ("server exited unexpectedly"): try again, on
  # the fresh server that the next attempt starts.
  until tm new-session -d -s test -x "${TMUX_COLS:-80}" -y "${TMUX_ROWS:-25}" \
    "env LANG=$lang LC_ALL=$lang $1" 2>"$TMUX_DIR/start.err"; do
    tries=$((tries + 1))
    if [ $tries -ge 20 ]; then
      cat "$TMUX_DIR/start.err"
      return 1
    fi
    sleep 0.05
  done
}

# tmux_shell: a plain sh with the prompt "$ " in the window.
tmux_shell() {
  tmux_start "env PS1='\$ ' ENV= sh"
  tmux_wait_for '$'
}

tmux_keys() { tm send-keys -t test "$@"; }
tmux_type() { tm send-keys -t test -l "$1"; }
tmux_run() {
  tmux_type "$1"
  tmux_keys Enter
}

tmux_screen() { tm capture-pane -p -t test "$@"; }

# tmux_row N: row N (0-based) of the screen, trailing blanks stripped.
tmux_row() {
  tmux_screen | sed -n "$(($1 + 1))p" | sed 's/[[:space:]]*$//'
}

tmux_resize() { tm resize-window -t test -x "$1" -y "$2"; }

tmux_display() { tm display-message -p -t test "$1"; }

# tmux_child_pid: the process the window's first process (a shell) runs now.
tmux_child_pid() { pgrep -P "$(tmux_display '#{pane_pid}')" | head -1; }

# tmux_expect_screen GOLDEN: the whole screen, trailing blanks stripped, is
# the text of the file GOLDEN; with QORV_REGENERATE_GOLDEN=1 the file is
# written instead. A difference fails with a diff.
tmux_expect_screen() {
  local got
  got=$(tmux_screen | sed 's/[[:space:]]*$//')
  if [ "${QORV_REGENERATE_GOLDEN:-}" = 1 ]; then
    printf '%s\n' "$got" >"$1"
    return 0
  fi
  if ! diff -u "$1" <(printf '%s\n' "$got"); then fail "the screen is not $1"; fi
}

fail() {
  echo "FAIL: $*"
  tmux_report
  exit 1
}

# tmux_shows TEXT: whether TEXT (a fixed string) is on the screen now.
tmux_shows() {
  local screen
  screen=$(tmux_screen 2>/dev/null) || return 1
  grep -qF -- "$1" <<<"$screen"
}

# tmux_wait_for TEXT: until TEXT is on the screen.
tmux_wait_for() {
  local deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  while ! tmux_shows "$1"; do
    if [ $SECONDS -ge $deadline ]; then fail "timed out waiting for: $1"; fi
    sleep 0.05
  done
}

# tmux_wait_gone TEXT: until TEXT is no longer on the screen.
tmux_wait_gone() {
  local deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  while tmux_shows "$1"; do
    if [ $SECONDS -ge $deadline ]; then fail "timed out waiting for this to go: $1"; fi
    sleep 0.05
  done
}

# tmux_wait_row N TEXT: until row N is exactly TEXT (trailing blanks aside).
tmux_wait_row() {
  local deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  while [ "$(tmux_row "$1" 2>/dev/null)" != "$2" ]; do
    if [ $SECONDS -ge $deadline ]; then
      echo "row $1 expected: [$2]"
      echo "row $1 actual:   [$(tmux_row "$1" 2>/dev/null)]"
      fail "timed out waiting for row $1"
    fi
    sleep 0.05
  done
}

# tmux_wait_file FILE: until FILE exists and is not empty.
tmux_wait_file() {
  local deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  while [ ! -s "$1" ]; do
    if [ $SECONDS -ge $deadline ]; then fail "timed out waiting for file $1"; fi
    sleep 0.05
  done
}

# tmux_cell_style ROW COL: the look of one cell as "fg bg bold reverse"
# (fg and bg colour numbers, "d" for the default colour; bold and reverse 0
# or 1), from the escape sequences of a capture of that one row.
tmux_cell_style() {
  local line fg=d bg=d bold=0 reverse=0 col=0 i=0 c params p
  local -a list
  line=$(LC_ALL=C.UTF-8 tm capture-pane -e -p -t test -S "$1" -E "$1")
  local LC_ALL=C.UTF-8
  while [ $i -lt ${#line} ]; do
    c=${line:i:1}
    if [ "$c" = $'\e' ] && [ "${line:i+1:1}" = "[" ]; then
      params=${line:i+2}
      params=${params%%m*}
      i=$((i + 3 + ${#params}))
      IFS=';' read -r -a list <<<"${params:-0}"
      local k=0
      while [ $k -lt ${#list[@]} ]; do
        p=${list[k]:-0}
        case $p in
          0) fg=d bg=d bold=0 reverse=0 ;;
          1) bold=1 ;;
          7) reverse=1 ;;
          22) bold=0 ;;
          27) reverse=0 ;;
          3[0-7]) fg=$((p - 30)) ;;
          39) fg=d ;;
          4[0-7]) bg=$((p - 40)) ;;
          49) bg=d ;;
          9[0-7]) fg=$((p - 90 + 8)) ;;
          10[0-7]) bg=$((p - 100 + 8)) ;;
          38 | 48)
            if [ "${list[k + 1]:-}" = 5 ]; then
              if [ "$p" = 38 ]; then fg=${list[k + 2]:-d}; else bg=${list[k + 2]:-d}; fi
              k=$((k + 2))
            fi
            ;;
        esac
        k=$((k + 1))
      done
      continue
    fi
    if [ $col -eq "$2" ]; then
      echo "$fg $bg $bold $reverse"
      return 0
    fi
    col=$((col + 1))
    i=$((i + 1))
  done
  echo "d d 0 0"  # past the end of the captured text: a blank default cell
}

# tmux_wait_display FORMAT VALUE: until the tmux format (such as
# '#{cursor_x},#{cursor_y},#{cursor_flag}') gives VALUE.
tmux_wait_display() {
  local deadline=$((SECONDS + TMUX_WAIT_SECONDS))
  while [ "$(tmux_display "$1" 2>/dev/null)" != "$2" ]; do
    if [ $SECONDS -ge $deadline ]; then
      fail "timed out waiting for $1 to be $2 (it is $(tmux_display "$1" 2>/dev/null))"
    fi
    sleep 0.05
  done
}

# tmux_field [TEXT]: one of qorv's fields emptied (Del), TEXT typed, and
# Enter.
tmux_field() {
  tmux_keys DC
  [ -z "$1" ] || tmux_type "$1"
  tmux_keys Enter
}

# tmux_file_name COMMAND NAME: qorv's R or W, FILE ACCESS, and its name
# window set to NAME.
tmux_file_name() {
  tmux_keys "$1"
  tmux_wait_for "ACCESS BY:"
  tmux_keys F
  tmux_wait_for "DRIVE/PATH/FILENAME"
  tmux_keys DC
  tmux_type "$2"
  tmux_keys Enter
}
