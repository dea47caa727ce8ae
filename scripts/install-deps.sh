#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need,
# asking apt only for those that are missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-dev pkg-config libncurses-dev libgtest-dev
  libgmock-dev tmux dosfstools mtools groff-base dpkg-dev)
if [ "${1:-}" = "--bench" ]; then packages+=(libbenchmark-dev hexedit time xxd bsdextrautils python3 strace); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
