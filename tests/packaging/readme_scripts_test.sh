#!/usr/bin/env bash
# Every script that README.md names is there and has its run bit, so that
# it starts by its path as the README writes it.
# Usage: readme_scripts_test.sh SOURCE_DIR
set -euo pipefail
src=$1
scripts=$(grep -oE '\b(scripts|bench|tests)/[A-Za-z0-9_/.-]+\.sh\b' "$src/README.md" | sort -u)
[ -n "$scripts" ] || { echo "FAIL: README.md names no script"; exit 1; }
bad=0
for s in $scripts; do
  if [ ! -f "$src/$s" ]; then
    echo "FAIL: README.md names $s, which is not there"
    bad=1
  elif [ ! -x "$src/$s" ]; then
    echo "FAIL: $s has no run bit (git update-index --chmod=+x $s)"
    bad=1
  fi
done
[ $bad -eq 0 ] || exit 1
echo "README scripts: ok ($(wc -w <<<"$scripts") named, each with its run bit)"
