#!/usr/bin/env python3
"""qorv's start-up on a pseudo-terminal that answers its questions about the
terminal's modes at once (as xterm, VTE or tmux do: the device attributes'
answer ends the wait) and on one that answers nothing (the wait runs out):
the median time from start to the first full screen over RUNS runs, and the
ratio of the two, measured in the same run.
Usage: bench/startup_answers.py [path/to/qorv]   (RUNS=n to change the count)"""
import os
import select
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_lib import Pty  # noqa: E402

SCREEN_END = b"SEG: 0x"  # the last thing qorv draws on its first screen


def first_screen(qorv, cwd, answers):
    """Seconds from start until the first screen shows."""
    start = time.monotonic()
    p = Pty([qorv], cwd)
    seen = b""
    answered = False
    try:
        while SCREEN_END not in seen:
            ready, _, _ = select.select([p.fd], [], [], 5.0)
            if not ready:
                raise SystemExit("no first screen")
            seen += os.read(p.fd, 65536)
            if answers and not answered and b"\x1b[c" in seen:
                os.write(p.fd, b"\x1b[?1;2$y\x1b[?66;2$y\x1b[?64;1c")
                answered = True
        return time.monotonic() - start
    finally:
        p.proc.kill()
        p.proc.wait()
        os.close(p.fd)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    qorv = os.path.realpath(sys.argv[1] if len(sys.argv) > 1
                            else os.path.join(here, "../build/release/bin/qorv"))
    runs = int(os.environ.get("RUNS", "20"))
    with tempfile.TemporaryDirectory() as work:
        os.environ["QORV_JOURNAL"] = "off"
        os.environ["XDG_STATE_HOME"] = os.path.join(work, "state")
        times = {k: [] for k in ("answers", "silent")}
        for _ in range(runs):
            for k in times:
                times[k].append(first_screen(qorv, work, k == "answers"))
    med = {k: statistics.median(v) * 1000 for k, v in times.items()}
    print(f"first screen, median of {runs}: terminal that answers {med['answers']:.1f} ms, "
          f"silent terminal {med['silent']:.1f} ms")
    print(f"silent / answering: {med['silent'] / med['answers']:.2f}; "
          f"the wait costs {med['silent'] - med['answers']:.1f} ms once, at start")


if __name__ == "__main__":
    main()
