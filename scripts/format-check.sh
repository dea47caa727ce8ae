#!/usr/bin/env bash
# The tree's C++ files as clang-format makes them (.clang-format), and its
# CMake files as the tree's rule for them says (scripts/cmake_format_rule.py:
# short lines without tabs or trailing blanks, source lists one file a line).
# Usage: format-check.sh [--check | --fix]
#   --check  (the default) lists the files that are not, and fails if any is
#   --fix    formats the C++ files in place (and lists what is left to
#            mend by hand in the CMake files)
# Exits 77 when clang-format is missing (scripts/install-deps.sh has it).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:---check}
for tool in clang-format python3; do
  command -v "$tool" >/dev/null || { echo "format-check: no $tool here"; exit 77; }
done

folders=(platform qorv qorv3 tests bench)
mapfile -t cpp < <(find "${folders[@]}" -name '*.cpp' -o -name '*.hpp' | sort)
mapfile -t cmake < <({ echo CMakeLists.txt; find cmake "${folders[@]}" -name CMakeLists.txt -o -name '*.cmake'; } | sort)

if [ "$mode" = --fix ]; then
  clang-format -i "${cpp[@]}"
  exec python3 scripts/cmake_format_rule.py "${cmake[@]}"
fi
[ "$mode" = --check ] || { echo "usage: format-check.sh [--check | --fix]" >&2; exit 2; }
# One run of each formatter over all its files; file by file only to name
# the ones that are not formatted.
bad=0
if ! clang-format --dry-run -Werror "${cpp[@]}" >/dev/null 2>&1; then
  for f in "${cpp[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || { echo "$f: not as clang-format makes it"; bad=$((bad + 1)); }
  done
fi
python3 scripts/cmake_format_rule.py "${cmake[@]}" || bad=$((bad + 1))
if [ $bad -gt 0 ]; then
  echo "format-check: $bad files to format (scripts/format-check.sh --fix)"
  exit 1
fi
echo "format-check: ${#cpp[@]} C++ and ${#cmake[@]} CMake files as the tree's rules make them"
