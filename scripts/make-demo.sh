#!/usr/bin/env bash
# Makes qorv's demo data in a folder (default demo/work): TESTFILE.QOX, the
# file that qorv's READ offers first, and floppy.img, a 1.44 MB FAT12 floppy
# image with a few small files, to map as drive A. Files that are there
# already are kept, with whatever was written into them.
# Needs mkfs.fat (dosfstools) and mcopy (mtools).
set -euo pipefail
export PATH="$PATH:/usr/sbin:/sbin"  # mkfs.fat lives there
dir=${1:-"$(dirname "$0")/../demo/work"}
mkdir -p "$dir"
cd "$dir"

if [ ! -e TESTFILE.QOX ]; then
  cat >TESTFILE.QOX <<'TEXT'
TESTFILE.QOX - a file to look into with qorv.
Read it with R, F, Enter (the name is offered), then FILE ST 1, XFER CT 500.
Every byte shows in decimal, octal, hexadecimal and as a character:
tabs	and control codes (^A is 1) too.
TEXT
  printf 'Bytes 0 to 31: ' >>TESTFILE.QOX
  printf '\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f' >>TESTFILE.QOX
  printf '\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\n' >>TESTFILE.QOX
fi

if [ ! -e floppy.img ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  for b in $(seq 0 255); do printf "\\$(printf '%03o' "$b")"; done >"$tmp/BYTES.BIN"
  cat >"$tmp/README.TXT" <<'TEXT'
A demo floppy for qorv. Its boot sector is sector 0: read it with
R, S (SECTOR ACCESS), START @ 0, XFER CT 1; it ends in the bytes 55 AA.
TEXT
  mkfs.fat -C -n QORVDEMO -i 51D0C0DE floppy.img.new 1440 >/dev/null
  export MTOOLS_SKIP_CHECK=1
  mcopy -i floppy.img.new TESTFILE.QOX "$tmp/README.TXT" "$tmp/BYTES.BIN" ::
  mv floppy.img.new floppy.img
fi
