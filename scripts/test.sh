#!/usr/bin/env bash
# Installs what the tests need, then builds the whole suite three ways, each
# with warnings as errors, and runs it in each: a debug build with gcc, a
# debug build with clang under AddressSanitizer and UBSan, and a release
# build with gcc (the system's c++), which builds the benchmarks too. The
# end-to-end tests drive the real programs in tmux. After the debug build,
# clang-tidy looks at the product's sources (scripts/tidy.sh); the format
# check is one of the tests.
#
# No test reads or writes the user's own state: ctest gives every test a
# state folder in the build (tests/CMakeLists.txt, qorv_own_state). This
# script checks it. The user's state folders (~/.local/state/qorv, and
# $XDG_STATE_HOME/qorv and QORV_JOURNAL when set) are listed with sizes and
# times before and after the run, and the run fails when they differ; and
# the debug build's tests run with HOME a fake one whose journal holds a
# torn entry, as a user's may, which must change nothing there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# state_listing: every file under the user's state folders, with its size,
# mode and modification time.
state_listing() {
  local d
  for d in "$HOME/.local/state/qorv" ${XDG_STATE_HOME:+"$XDG_STATE_HOME/qorv"} \
    ${QORV_JOURNAL:+"$QORV_JOURNAL"}; do
    [ -e "$d" ] && find "$d" -printf '%p %s %m %T@\n' | sort
    echo "($d)"
  done
}

# plant_torn_journal HOME QORV3 QORV: a journal under HOME's default place
# with one entry that reads as torn, as after a crash.
plant_torn_journal() {
  local home=$1 qorv3 qorv journal=$1/.local/state/qorv/journal
  qorv3=$(realpath "$2")
  qorv=$(realpath "$3")
  mkdir -p "$home/files"
  head -c 100 /dev/zero >"$home/files/DATA.BIN"
  (cd "$home/files" && printf 'FWDATA.BIN\n0\n10\nWYZ' | QORV_JOURNAL=$journal "$qorv3" >/dev/null)
  # Entry 1's state byte cleared.
  printf '\0' | dd of="$journal/00000001.qj" bs=1 seek=24 conv=notrunc status=none
  env -u XDG_STATE_HOME -u QORV_JOURNAL HOME="$home" "$qorv" --journal | grep -q ' torn$' || {
    echo "FAIL: the planted journal entry does not read as torn"
    exit 1
  }
}

before=$(state_listing)
fake_home=$(mktemp -d "${TMPDIR:-/tmp}/qorv-fake-home.XXXXXX")
trap 'rm -rf "$fake_home"' EXIT
for variant in debug clang-asan gcc-release; do
  dir=build/$variant
  flags=(-DQORV_WERROR=ON)
  case $variant in
    debug) flags+=(-DCMAKE_BUILD_TYPE=Debug) ;;
    clang-asan) flags+=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DQORV_SANITIZE=ON) ;;
    gcc-release) flags+=(-DCMAKE_BUILD_TYPE=Release -DQORV_BENCH=ON) ;;
  esac
  echo "== $variant build"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  if [ "$variant" = debug ]; then
    echo "== clang-tidy"
    bash scripts/tidy.sh "$dir" "$jobs"
  fi
  echo "== $variant tests"
  if [ "$variant" = debug ]; then
    plant_torn_journal "$fake_home" "$dir/bin/qorv3" "$dir/bin/qorv"
    fake_before=$(HOME=$fake_home state_listing)
    env -u XDG_STATE_HOME -u QORV_JOURNAL HOME="$fake_home" \
      ctest --test-dir "$dir" --output-on-failure -j "$jobs"
    [ "$(HOME=$fake_home state_listing)" = "$fake_before" ] || {
      echo "FAIL: the tests changed the state folder of HOME=$fake_home"
      diff <(echo "$fake_before") <(HOME=$fake_home state_listing) || true
      exit 1
    }
  else
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
done
after=$(state_listing)
if [ "$after" != "$before" ]; then
  echo "FAIL: the test run changed the user's state folders:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
echo "== the user's state folders are as they were"
