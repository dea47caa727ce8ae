#!/usr/bin/env bash
# Checks the README's two set-up commands on a machine that has nothing
# installed yet. mmdebstrap makes a minimal Debian root of the release this
# machine runs (apt and git, nothing more), the committed tree (HEAD of this
# repository) is cloned into it, and inside it, with a clean environment
# (only HOME, PATH and TERM):
#   1. `bash scripts/demo.sh` runs in a tmux window until qorv shows its
#      first screen, and Z must end it with status 0;
#   2. `bash scripts/test.sh` runs as written and must pass;
#   3. `cpack -G DEB` in build/release, as the README gives it, must make
#      the package.
# A step that fails ends the check with the end of its output. Every mount
# is undone and the root removed on every way out. Needs root (mmdebstrap,
# chroot and mount) and Debian's package servers; takes several minutes.
# Usage: scripts/fresh-check.sh [--keep]   (--keep leaves the root in place)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=0
[ "${1:-}" = --keep ] && keep=1
say() { echo "fresh-check: $*"; }
die() {
  say "$*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || die "needs root (mmdebstrap, chroot and mount)"
bash "$top/scripts/install-deps.sh" --fresh-check
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || die "cannot tell which Debian release this machine runs"
commit=$(git -C "$top" rev-parse HEAD)
[ -z "$(git -C "$top" status --porcelain --untracked-files=no)" ] ||
  say "checking the commit $commit; changes not committed are left out"

work=$(mktemp -d "${TMPDIR:-/var/tmp}/qorv-fresh.XXXXXX")
root=$work/root
socket="qorv-fresh-$$"
mounts=()
start=$SECONDS

# Processes left running inside the root (a tmux server of a test, say)
# would keep its mounts busy: they are ended first, by their ids.
end_processes_in_root() {
  local p pids=()
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && pids+=("${p#/proc/}")
  done
  [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
}

cleanup() {
  local status=$? i left
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  end_processes_in_root
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
  done
  left=$(awk -v r="$root" 'index($5, r) == 1 { print $5 }' /proc/self/mountinfo)
  if [ -n "$left" ]; then
    say "still mounted, so $work is left in place: $left" >&2
    status=1
  elif [ $keep -eq 0 ]; then
    rm -rf --one-file-system "$work"
  else
    say "the root is kept in $root"
  fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in_root() {  # TYPE OPTIONS WHERE
  mount -t "$1" -o "$2" "qorv-fresh-$1" "$root$3"
  mounts+=("$root$3")
}

# show_tail LOG: the end of a failing step's output, with every line that
# names a failure before it.
show_tail() {
  {
    echo "---- failures named in $1:"
    grep -E '^FAIL|\*\*\*Failed|[Ee]rror:|not available|not found|not installed|command not found' "$1" |
      tail -n 20 || true
    echo "---- the end of $1:"
    tail -n 30 "$1"
  } >&2
}

say "making a minimal Debian $codename root (apt and git only) in $root"
if ! mmdebstrap --variant=apt --include=git "$codename" "$root" >"$work/mmdebstrap.log" 2>&1; then
  show_tail "$work/mmdebstrap.log"
  die "mmdebstrap failed"
fi
git clone -q --no-hardlinks "$top" "$root/root/qorv"
git -C "$root/root/qorv" checkout -q --detach "$commit"
mount_in_root proc nosuid,nodev,noexec /proc
mount_in_root devpts newinstance,ptmxmode=0666,mode=0620,gid=5 /dev/pts
mount_in_root tmpfs nosuid,nodev,mode=1777 /dev/shm

path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# in_root TERM COMMAND: COMMAND in the clone, in the root, with a clean
# environment.
in_root() {
  printf 'chroot %q /usr/bin/env -i HOME=/root PATH=%q TERM=%s /bin/bash -c %q' \
    "$root" "$path" "$1" "cd /root/qorv && $2"
}

# run_in_root NAME COMMAND: COMMAND in the root, its output in NAME.log;
# when it fails, so does the check, with the end of that output.
run_in_root() {
  if ! eval "$(in_root xterm-256color "$2")" </dev/null >"$work/$1.log" 2>&1; then
    show_tail "$work/$1.log"
    die "$2: failed"
  fi
}

# 1. The demo, in tmux at 80 x 25: its first screen, then Z.
say "1. bash scripts/demo.sh, up to qorv's first screen and out with Z"
conf=$work/tmux.conf
printf 'set -g status off\nset -g escape-time 0\nset -g remain-on-exit on\nset -g history-limit 100000\n' >"$conf"
tm() { tmux -L "$socket" -f "$conf" "$@"; }
# A shell waits for the demo and writes its status: tmux itself does not
# always notice a pane's own process ending at once.
demo_status_file=$work/demo.status
tm new-session -d -s fresh -x 80 -y 25 \
  "$(in_root '"$TERM"' 'bash scripts/demo.sh'); echo \$? >$demo_status_file"
dead() { [ "$(tm display -p -t fresh '#{pane_dead}')" = 1 ]; }
screen_up() {
  local screen
  screen=$(tm capture-pane -p -t fresh)
  grep -q 'QORV V4.0' <<<"$screen" && grep -q 'GM: OFF' <<<"$screen"
}
demo_failed() {
  # The window's history and screen, less the empty rows at its end.
  tm capture-pane -p -t fresh -S - | awk 'NF { for (; n > 0; n--) print ""; print; next } { n++ }' >"$work/demo.log"
  show_tail "$work/demo.log"
  die "bash scripts/demo.sh: $1"
}
deadline=$((SECONDS + 1800))
until screen_up; do
  if dead || [ $SECONDS -ge $deadline ]; then demo_failed "qorv's first screen did not come"; fi
  sleep 1
done
say "   qorv's first screen after $((SECONDS - start)) s"
tm send-keys -t fresh Z
deadline=$((SECONDS + 30))
until [ -s "$demo_status_file" ]; do
  [ $SECONDS -lt $deadline ] || demo_failed "qorv did not end after Z"
  sleep 0.2
done
demo_status=$(cat "$demo_status_file")
[ "$demo_status" = 0 ] || demo_failed "status $demo_status after Z"
tm kill-server

# 2. The test suite, as the README gives it.
say "2. bash scripts/test.sh"
run_in_root test 'bash scripts/test.sh'
grep -E 'tests passed|tests failed' "$work/test.log" | sed 's/^/   /'

# 3. The package, as the README makes it.
say "3. cpack -G DEB in build/release"
run_in_root cpack 'cd build/release && cpack -G DEB'
say "passed in $((SECONDS - start)) s"
