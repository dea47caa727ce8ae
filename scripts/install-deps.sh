#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and the
# README's commands need, asking apt only for those that are missing and
# leaving out the packages they merely recommend. It prints one line before
# and one after; apt's own output goes to a log that is shown only when apt
# fails.
# Usage: install-deps.sh [--bench] [--fresh-check]
#   --bench        also what the benchmarks need
#   --fresh-check  also mmdebstrap, for scripts/fresh-check.sh
set -euo pipefail

# One package a line: add new ones to the list they belong to.
base=(
  cmake
  ninja-build
  g++
  clang
  libclang-rt-dev
  clang-tidy
  clang-format
  pkg-config
  libncurses-dev
  libgtest-dev
  libgmock-dev
  tmux
  procps
  dosfstools
  mtools
  groff-base
  man-db
  dpkg-dev
  file
  lintian
  ncurses-term
  locales
  python3
  libbenchmark-dev
)
bench=(
  hexedit
  bvi
  time
  xxd
  bsdextrautils
  strace
)
# What scripts/fresh-check.sh runs beyond the base list and a minimal
# root's essential packages (coreutils, findutils, grep, sed, bash): git
# for the commit, mount and umount for the root's file systems (mmdebstrap
# mounts them too), awk for the mount table.
fresh_check=(
  mmdebstrap
  git
  mount
  mawk
)

packages=("${base[@]}")
for arg in "$@"; do
  case $arg in
    --bench) packages+=("${bench[@]}") ;;
    --fresh-check) packages+=("${fresh_check[@]}") ;;
    *)
      echo "usage: install-deps.sh [--bench] [--fresh-check]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=300)
log=$(mktemp "${TMPDIR:-/tmp}/qorv-install-deps.XXXXXX")
echo "install-deps: installing ${missing[*]}"
if ! { "${apt[@]}" update && "${apt[@]}" install --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: apt failed (above); nothing more was done" >&2
  exit 1
fi
count=$(sed -n 's/.* \([0-9][0-9]*\) newly installed.*/\1/p' "$log")
rm -f "$log"
echo "install-deps: installed ${#missing[@]} packages and their dependencies, ${count:-0} in all"
