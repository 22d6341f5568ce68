"""The compiler reading a terminal (a pseudo-terminal here), line by line.

A line's listing appears once the next line that does not begin with a line
feed has been entered: the scanner must see where the run of line feeds
ends. Typed text is not echoed by the terminal, so everything read back is
the compiler's own output. Usage: input_terminal.py UNITC
"""
import os
import select
import subprocess
import sys
import tempfile
import termios
import time

UNITC = sys.argv[1]
QUIET = 0.5      # seconds without output that count as "nothing more"
PATIENCE = 20.0  # seconds to wait for output that must come
SKIPPED = 77     # the status that ctest reports as a skipped test

# A container or chroot without /dev/pts has no pseudo-terminal to offer.
try:
    for fd in os.openpty():
        os.close(fd)
except OSError as e:
    print(f"SKIP: no pseudo-terminal can be opened ({e})")
    sys.exit(SKIPPED)

LINES = [b"program p;\n", b"\n", b"var x : number;\n", b"  begin\n", b"x := 1\n", b"end.\n"]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def reference(source):
    """The listing of `source` read from a file."""
    with tempfile.NamedTemporaryFile(suffix=".u") as f:
        f.write(source)
        f.flush()
        return subprocess.run([UNITC, f.name], stdin=subprocess.DEVNULL,
                              capture_output=True).stdout


class Session:
    """unitc with a pseudo-terminal as standard input."""

    def __init__(self, crlf_kept=False):
        self.master, slave = os.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[3] &= ~(termios.ECHO | termios.ECHONL)       # no echo of typed text
        if crlf_kept:
            attrs[0] &= ~(termios.ICRNL | termios.IGNCR)   # CR reaches the program
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        self.proc = subprocess.Popen([UNITC], stdin=slave, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        os.close(slave)
        self.output = b""

    def read(self, until):
        """Reads output until `until(output)` holds (or time runs out), then
        until none arrives for QUIET seconds; returns what was read."""
        start = len(self.output)
        deadline = time.monotonic() + PATIENCE
        quiet_from = None
        while True:
            now = time.monotonic()
            done = until(self.output[start:])
            if done and quiet_from is None:
                quiet_from = now
            limit = (quiet_from + QUIET) if done else deadline
            if now >= limit:
                break
            ready, _, _ = select.select([self.proc.stdout], [], [], limit - now)
            if not ready:
                continue
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                break
            self.output += chunk
            quiet_from = None
        return self.output[start:]

    def type(self, text, until=lambda new: True):
        os.write(self.master, text)
        return self.read(until)

    def end_input(self):
        """Types the end-of-input character at the start of a line."""
        return self.type(termios.tcgetattr(self.master)[6][termios.VEOF],
                         until=lambda new: self.proc.poll() is not None)

    def finish(self):
        self.proc.wait(timeout=PATIENCE)
        os.close(self.master)
        return self.proc.returncode, self.proc.stderr.read()


def line_by_line():
    source = b"".join(LINES)
    whole = reference(source)
    s = Session()
    steps = [
        (b"program p;\n", b"program p;",
         "the first line is echoed, but its line end waits for the next line"),
        (b"\n", b"", "an empty line continues the run of line feeds"),
        (b"var x : number;\n", b"\n\n\nvar x : number;",
         "the next line ends the run: echoed line feeds, the listing, the new line"),
    ]
    for typed, expected, why in steps:
        got = s.type(typed, until=lambda new, n=len(expected): len(new) >= n)
        if got != expected:
            fail(f"typing {typed!r}: got {got!r}, expected {expected!r} ({why})")
    # The rest of the program, then the end of the input: whatever comes on
    # the way, the whole output is that of the same source read from a file.
    s.type(b"".join(LINES[3:]), until=lambda new: b"end." in new)
    tail = s.end_input()
    status, err = s.finish()
    if tail != b"\n\n":
        fail(f"at the end of the input: got {tail!r}, expected the last line end and its listing")
    if s.output != whole:
        fail(f"whole output differs from the file's listing:\n{s.output!r}\n{whole!r}")
    if status != 0 or err:
        fail(f"exit status {status}, standard error {err!r}")


def carriage_returns():
    """Lines typed with CR LF line ends read as with LF alone."""
    source = b"".join(LINES)
    s = Session(crlf_kept=True)
    s.type(source.replace(b"\n", b"\r\n"), until=lambda new: b"end." in new)
    s.end_input()
    status, err = s.finish()
    if s.output != reference(source):
        fail(f"CR LF lines: output differs from the file's listing:\n{s.output!r}")
    if status != 0 or err:
        fail(f"CR LF lines: exit status {status}, standard error {err!r}")


def hang_up():
    """A terminal that goes away while the compiler reads is a read error."""
    s = Session()
    s.type(b"program p;\n", until=lambda new: new == b"program p;")
    os.close(s.master)
    s.proc.wait(timeout=PATIENCE)
    err = s.proc.stderr.read()
    if s.proc.returncode != 2 or err != b"input in flex scanner failed\n":
        fail(f"hang-up: exit status {s.proc.returncode}, standard error {err!r}; "
             "expected 2 and \"input in flex scanner failed\"")


line_by_line()
carriage_returns()
hang_up()
sys.exit(1 if failures else 0)
