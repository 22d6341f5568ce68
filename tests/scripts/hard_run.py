"""Helpers of the hard_*.sh tests: run unitc on a bad input or a bad stream
and see what it did, how long it took and how much memory it held.

Times are CPU times (user + system) of the unitc process alone, which a busy
machine disturbs far less than wall-clock time; the bounds checked with them
are loose on purpose. Peak memory is the process's maximum resident set, as
/usr/bin/time reports it; without that program it is not checked.
"""
import atexit
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MB = 1 << 20

failures = []


def scratch_dir():
    """A fresh directory for generated sources, removed when the test ends."""
    work = tempfile.mkdtemp()
    atexit.register(shutil.rmtree, work, True)
    return work


def fail(msg):
    print("FAIL: " + msg)
    failures.append(msg)


def check(cond, msg):
    if not cond:
        fail(msg)
    return cond


def finish():
    """Ends the test: status 1 when any check failed."""
    sys.exit(1 if failures else 0)


def sanitized(unitc):
    """Whether unitc is built with AddressSanitizer, whose shadow memory and
    quarantine make peak memory far larger and runs several times slower."""
    with open(unitc, "rb") as f:
        return b"__asan_init" in f.read()


class Result:
    def __init__(self, status, out, err, cpu, wall, peak_kb):
        self.status = status    # exit status, or -N when killed by signal N
        self.out = out          # standard output (bytes), when kept
        self.err = err          # standard error (bytes)
        self.cpu = cpu          # user + system seconds
        self.wall = wall        # seconds
        self.peak_kb = peak_kb  # peak resident memory, KiB

    def __str__(self):
        return "status %d, %.2f s CPU, %.2f s wall, %d KiB peak" % (
            self.status, self.cpu, self.wall, self.peak_kb)


TIME = "/usr/bin/time"


def measures_memory():
    """Peak memory is measured through /usr/bin/time: a child of this
    script would start with the script's own memory as its peak."""
    return os.access(TIME, os.X_OK)


def run(argv, stdin=None, stdout=None, keep_output=True, limit=120):
    """Runs argv to its end and returns a Result.

    stdin: a path to read, or an open descriptor, or None for /dev/null.
    stdout: an open descriptor to write to, or None for a temporary file,
    whose content becomes Result.out when keep_output (else its size).
    A run longer than `limit` seconds of wall time is a hang: it is killed
    and reported as a failure. Without /usr/bin/time, peak_kb is 0."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile() as peak:
        timed = measures_memory()
        if timed:
            argv = [TIME, "-q", "-f", "%M", "-o", peak.name] + list(argv)
        fin = None
        if stdin is None or isinstance(stdin, str):
            fin = open(os.devnull if stdin is None else stdin, "rb")
        start = time.monotonic()
        p = subprocess.Popen(argv, stdin=fin if fin else stdin,
                             stdout=out if stdout is None else stdout,
                             stderr=err)
        if fin:
            fin.close()
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() - start > limit:
                # Killing the timer leaves unitc running: end its group.
                for q in [p.pid] + _children(p.pid):
                    try:
                        os.kill(q, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                pid, status, usage = os.wait4(p.pid, 0)
                fail("%s: still running after %d s, killed" % (" ".join(argv), limit))
                break
            time.sleep(0.005)
        wall = time.monotonic() - start
        p.returncode = code = os.waitstatus_to_exitcode(status)
        if timed and code > 128:
            code = -(code - 128)  # the timer reports a signal as 128 + its number
        out.seek(0)
        data = out.read() if keep_output else out.seek(0, 2)
        err.seek(0)
        peak.seek(0)
        text = peak.read().split()
        peak_kb = int(text[-1]) if timed and text and text[-1].isdigit() else 0
        # The CPU time of the timer includes that of unitc, which it waited for.
        return Result(code, data, err.read(), usage.ru_utime + usage.ru_stime, wall, peak_kb)


def _children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []


def report(name, r):
    """One line of measurements, for the log of the test."""
    print("%-44s %s" % (name, r))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path
