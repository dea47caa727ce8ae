"""A program on its own 80x25 pseudo-terminal, for the pty benchmarks."""
import fcntl
import os
import select
import signal
import struct
import subprocess
import termios
import time


class Pty:
    def __init__(self, argv, cwd, name=None):
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        self.proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.name = name or os.path.basename(argv[0])

    def read_for(self, seconds):
        """Reads until `seconds` pass without a byte; returns the time of the last byte."""
        last = None
        while True:
            ready, _, _ = select.select([self.fd], [], [], seconds)
            if not ready:
                return last
            if not os.read(self.fd, 65536):
                raise SystemExit(f"{self.name} ended")
            last = time.monotonic()

    def key(self, data, settle=0.001):
        """Sends data; returns the time of the last byte of what it drew."""
        os.write(self.fd, data)
        ready, _, _ = select.select([self.fd], [], [], 2.0)
        if not ready:
            raise SystemExit(f"{self.name} drew nothing for {data!r}")
        return self.read_for(settle) or time.monotonic()

    def first_byte_after(self, data):
        sent = time.monotonic()
        os.write(self.fd, data)
        ready, _, _ = select.select([self.fd], [], [], 2.0)
        if not ready:
            raise SystemExit(f"{self.name} drew nothing for {data!r}")
        got = time.monotonic()
        if not os.read(self.fd, 65536):
            raise SystemExit(f"{self.name} ended")
        return (got - sent) * 1000

    def close(self):
        os.killpg(self.proc.pid, signal.SIGKILL)  # the program and any tracer: its own session
        self.proc.wait()
        os.close(self.fd)
