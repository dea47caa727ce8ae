#!/usr/bin/env bash
# Installs what is missing, builds qorv in Release and starts it on the demo
# data in demo/work: TESTFILE.QOX and a floppy image mapped as drive A
# (unless QORV_DRIVE_A names another).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORV_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
bash scripts/make-demo.sh demo/work
cd demo/work
export QORV_DRIVE_A=${QORV_DRIVE_A:-$PWD/floppy.img}
exec ../../build/release/bin/qorv "$@"
