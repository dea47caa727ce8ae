#!/usr/bin/env python3
"""write(2) calls and bytes to the terminal: the first screen and one key's
frame, qorv and qorv3 next to hexedit and bvi, each under strace on its own
80x25 pseudo-terminal (TERM=xterm, a UTF-8 locale).

The first screen is everything written until the program has been quiet for
half a second; the key's frame all it writes for one key after that (qorv:
R, the READ menu; qorv3: I, the input type; hexedit and bvi: Right).

Usage: bench/frame_writes.py [BIN_DIR]   (default build/release/bin)
"""
import os
import re
import shutil
import sys
import tempfile
import time

from pty_lib import Pty

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../build/release/bin"))
WRITE = re.compile(r"^([0-9.]+) write\(1</dev/pts[^>]*>, .*\)\s+=\s+(\d+)$")


def writes(trace, since, until):
    """(calls, bytes) of the writes to standard output in an strace -ttt log
    between two times (time.time())."""
    calls = total = 0
    with open(trace) as f:
        for line in f:
            m = WRITE.match(line.strip())
            if m and since <= float(m.group(1)) < until:
                calls += 1
                total += int(m.group(2))
    return calls, total


def main():
    for tool in ("strace", "hexedit", "bvi"):
        if not shutil.which(tool):
            raise SystemExit(f"needs {tool} (bash scripts/install-deps.sh --bench)")
    work = tempfile.mkdtemp()
    try:
        with open(os.path.join(work, "sample.bin"), "wb") as f:
            f.write(os.urandom(65536))
        cases = [("qorv", [os.path.join(BIN, "qorv")], b"R"),
                 ("qorv3", [os.path.join(BIN, "qorv3")], b"I"),
                 ("hexedit", ["hexedit", "sample.bin"], b"\x1bOC"),
                 ("bvi", ["bvi", "sample.bin"], b"\x1bOC")]
        print(f"{'program':<8} {'first screen: writes':>21} {'bytes':>7} {'a key: writes':>14} {'bytes':>7}")
        for name, argv, key in cases:
            trace = os.path.join(work, name + ".strace")
            start = time.time()
            pty = Pty(["strace", "-qq", "-y", "-ttt", "-e", "trace=write", "-e", "signal=none", "-o", trace]
                      + argv, work, name)
            if pty.read_for(0.5) is None:
                raise SystemExit(f"{name} drew no screen")
            pressed = time.time()
            pty.key(key, 0.5)
            pty.close()
            first, frame = writes(trace, start, pressed), writes(trace, pressed, time.time())
            print(f"{name:<8} {first[0]:>21} {first[1]:>7} {frame[0]:>14} {frame[1]:>7}")
    finally:
        shutil.rmtree(work)


main()
