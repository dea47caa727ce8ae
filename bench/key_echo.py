#!/usr/bin/env python3
"""Key echo latency on a bare pty: qorv next to hexedit and bvi, in one run.

Each program runs on its own 80x25 pseudo-terminal. A key is sent; once its
frame is out (1 ms without a byte), the benchmark waits GAP ms more, sends a
second key and times from that key to the first byte the program writes. The
two keys undo each other, so the screen never runs out of room:
  - qorv: a digit and Backspace typed into the FILE ST field of READ,
  - hexedit and bvi: Right and Left in the hex area.
The gaps (2, 5, 10 and 20 ms) and the programs take turns, RUNS samples each.
Prints the median and the 90th percentile in ms and qorv's over hexedit's.

Usage: bench/key_echo.py [BIN_DIR]   (default build/release/bin; RUNS=n)
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

from pty_lib import Pty

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../build/release/bin"))
RUNS = int(os.environ.get("RUNS", "31"))
GAPS_MS = [2, 5, 10, 20]
RIGHT, LEFT = b"\x1bOC", b"\x1bOD"  # xterm in keypad mode


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    for tool in ("hexedit", "bvi"):
        if not shutil.which(tool):
            raise SystemExit(f"needs {tool} (bash scripts/install-deps.sh --bench)")
    qorv = os.path.join(BIN, "qorv")
    if not os.access(qorv, os.X_OK):
        raise SystemExit(f"no qorv in {BIN} (build it first)")
    work = tempfile.mkdtemp()
    try:
        with open(os.path.join(work, "sample.bin"), "wb") as f:
            f.write(os.urandom(65536))
        with open(os.path.join(work, "TESTFILE.QOX"), "wb") as f:
            f.write(os.urandom(4096))
        # (program, setup keys, first key, timed key)
        cases = [
            (Pty([qorv], work), [b"R", b"F", b"\r", b"\x1b[3~"], b"1", b"\x7f"),
            (Pty(["hexedit", "sample.bin"], work), [], RIGHT, LEFT),
            (Pty(["bvi", "sample.bin"], work), [], RIGHT, LEFT),
        ]
        for pty, setup, _, _ in cases:
            if pty.read_for(0.5) is None:
                raise SystemExit(f"{pty.name} drew no screen")
            for k in setup:
                pty.key(k, 0.3)
        samples = {(c[0].name, g): [] for c in cases for g in GAPS_MS}
        for _ in range(RUNS):
            for gap in GAPS_MS:
                for pty, _, first, timed in cases:
                    frame = pty.key(first)
                    while time.monotonic() < frame + gap / 1000:
                        pass
                    samples[(pty.name, gap)].append(pty.first_byte_after(timed))
                    pty.read_for(0.003)
        print(f"key to first byte, ms ({RUNS} samples a cell): median / 90th percentile")
        print(f"{'gap':>6} " + "".join(f"{c[0].name:>16}" for c in cases) + f"{'qorv/hexedit':>16}")
        for gap in GAPS_MS:
            cells, med, p90 = [], {}, {}
            for pty, _, _, _ in cases:
                s = samples[(pty.name, gap)]
                med[pty.name], p90[pty.name] = statistics.median(s), percentile(s, 90)
                cells.append(f"{med[pty.name]:7.2f} /{p90[pty.name]:6.2f}")
            ratio = f"{med['qorv'] / med['hexedit']:6.2f} /{p90['qorv'] / p90['hexedit']:6.2f}"
            print(f"{gap:>4}ms " + "".join(f"{c:>16}" for c in cells) + f"{ratio:>16}")
        for pty, _, _, _ in cases:
            pty.close()
    finally:
        shutil.rmtree(work)


main()
