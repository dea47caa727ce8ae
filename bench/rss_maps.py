#!/usr/bin/env python3
"""Resident memory at the first screen, mapping by mapping: qorv and qorv3
next to hexedit, each on its own 80x25 pseudo-terminal (TERM=xterm, a UTF-8
locale). For each program, the resident kB of every file it maps (from
/proc/PID/smaps, summed over the file's mappings), the anonymous memory, and
the peak (VmHWM); then each peak over hexedit's.

Usage: bench/rss_maps.py [BIN_DIR]   (default build/release/bin)
"""
import collections
import os
import shutil
import sys
import tempfile

from pty_lib import Pty

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../build/release/bin"))


def resident(pid):
    """(kB by mapped file or '[anon]', peak kB) of a running process."""
    by_file, name = collections.Counter(), "[anon]"
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and len(head) >= 5 and ":" in head[3]:
                name = head[5] if len(head) > 5 and head[5].startswith("/") else "[anon]"
            elif head[0] == "Rss:":
                by_file[name] += int(head[1])
    with open(f"/proc/{pid}/status") as f:
        peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
    return by_file, peak


def main():
    if not shutil.which("hexedit"):
        raise SystemExit("needs hexedit (bash scripts/install-deps.sh --bench)")
    work = tempfile.mkdtemp()
    try:
        with open(os.path.join(work, "sample.bin"), "wb") as f:
            f.write(os.urandom(65536))
        peaks = {}
        for argv in ([os.path.join(BIN, "qorv")], [os.path.join(BIN, "qorv3")], ["hexedit", "sample.bin"]):
            pty = Pty(argv, work)
            if pty.read_for(0.5) is None:
                raise SystemExit(f"{pty.name} drew no screen")
            by_file, peaks[pty.name] = resident(pty.proc.pid)
            pty.close()
            print(f"{pty.name}: peak {peaks[pty.name]} kB, resident now {sum(by_file.values())} kB")
            for name, kb in by_file.most_common():
                if kb:
                    print(f"  {kb:6d} kB  {name}")
        for name in ("qorv", "qorv3"):
            print(f"peak {name}/hexedit: {peaks[name] / peaks['hexedit']:.2f}")
    finally:
        shutil.rmtree(work)


main()
