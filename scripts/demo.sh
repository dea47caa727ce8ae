#!/usr/bin/env bash
# Installs what is missing, builds qorv in Release and starts it on the demo
# data in demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORV_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
mkdir -p demo/work
cd demo/work
exec ../../build/release/bin/qorv "$@"
