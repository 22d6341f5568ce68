#!/usr/bin/env python3
"""Throughput bench: unitc against `wc -w` on three generated sources.

Usage: bench/bench.py UNITC [options]

Three deterministic sources of about --size MB each are generated:
  comment-heavy    a valid program whose body is mostly comments of a few
                   hundred bytes, separated by empty statements;
  token-dense      empty statements and empty blocks: many tokens and
                   reductions, no triples;
  statement-heavy  about a million assignments and if/else statements (at
                   50 MB): the code table overflows and every fatal report
                   is printed.

For each source, unitc and `wc -w` (in the C locale) are run alternately,
output to /dev/null: one warm-up pair, then --pairs timed pairs. Printed per
source: the median of the per-pair ratios unitc time / wc time, unitc's
throughput (MB/s, from its median time) and its peak resident memory
(measured with GNU time, /usr/bin/time, in the warm-up run).

--callgrind adds the instruction count of unitc on each source generated at
2 MB (valgrind --tool=callgrind), a figure that does not depend on the load
of the machine. --checksums prints the SHA-256 of unitc's output and its exit
status for each source instead of timing anything, to show that a change
leaves every byte of the listing as it was.
"""
import argparse
import hashlib
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

MB = 1_000_000


class Lcg:
    """A small fixed generator, so the sources do not depend on Python's."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, n):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % n


WORDS = ("the metre and the second are units; a value (of 3 * 4) keeps its "
         "unit: speed = dist / time, area := side * side; (nothing here ends "
         "the text) ** stars *and* parens ( ) are ordinary text [1..10] "
         "{number} % <> >= <= x_1 alias procedure begin end").split(" ")


def comment_heavy(size):
    rng = Lcg(1)
    out = ["program comments;\nvar x : number;\nbegin\n"]
    total = len(out[0])
    while total < size:
        # A comment of 150 to 450 bytes, sometimes over several lines.
        target = 150 + rng.next(300)
        parts = ["  ; (*"]
        length = 6
        while length < target:
            w = WORDS[rng.next(len(WORDS))]
            sep = "\n    " if rng.next(12) == 0 else " "
            parts.append(sep + w)
            length += len(sep) + len(w)
        parts.append(" *)\n")
        text = "".join(parts)
        out.append(text)
        total += len(text)
    out.append("  x := 1\nend.\n")
    return "".join(out)


def token_dense(size):
    rng = Lcg(2)
    out = ["program tokens;\nbegin\n"]
    total = len(out[0])

    def block(depth):
        # A compound statement of empty statements and nested blocks.
        items = []
        for _ in range(1 + rng.next(4)):
            if depth < 3 and rng.next(3) == 0:
                items.append(block(depth + 1))
            else:
                items.append("")
        return "begin " + " ; ".join(items) + " end"

    while total < size:
        line = "  ; " + " ; ".join(block(0) if rng.next(2) else "" for _ in range(3)) + " ;\n"
        out.append(line)
        total += len(line)
    out.append("  ;\nend.\n")
    return "".join(out)


def statement_heavy(size):
    rng = Lcg(3)
    names = ["dist", "time", "speed", "x", "y", "total", "i", "k"]
    out = ["program statements;\nvar " + ", ".join(names) + " : number;\nbegin\n"]
    total = len(out[0])
    ops = ["+", "-", "*", "/", "%"]
    rel = ["<", "<=", ">", ">=", "=", "<>"]

    def name():
        return names[rng.next(len(names))]

    def expr():
        a = name()
        b = str(rng.next(100)) if rng.next(2) else name()
        return a + " " + ops[rng.next(len(ops))] + " " + b

    while total < size:
        if rng.next(2):
            line = "  %s := %s + %s * %d;\n" % (name(), name(), name(), rng.next(1000))
        else:
            line = "  if %s %s %s then %s := %s else %s := %s;\n" % (
                name(), rel[rng.next(len(rel))], name(), name(), expr(), name(), expr())
        out.append(line)
        total += len(line)
    out.append("  x := 0\nend.\n")
    return "".join(out)


WORKLOADS = [("comment-heavy", comment_heavy), ("token-dense", token_dense),
             ("statement-heavy", statement_heavy)]


def generate(directory, size, names):
    paths = {}
    for name, make in WORKLOADS:
        if name not in names:
            continue
        path = os.path.join(directory, "%s-%dMB.u" % (name, size // MB))
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write(make(size))
        paths[name] = path
    return paths


def run_timed(argv, env=None):
    """Runs argv with output to /dev/null; returns (seconds, exit status)."""
    with open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        proc = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=devnull, env=env)
        return time.perf_counter() - start, proc.returncode


GNU_TIME = "/usr/bin/time"


def peak_memory(unitc, path):
    """unitc's peak resident memory in KiB, measured by GNU time (None without it).

    The rusage of a child started from here would also count this script's
    own memory, which the child has until it executes unitc."""
    if not os.access(GNU_TIME, os.X_OK):
        return None
    with tempfile.NamedTemporaryFile("r") as report:
        run_timed([GNU_TIME, "-f", "%M", "-o", report.name, unitc, path])
        return int(report.read().split()[-1])


def bench(unitc, path, pairs):
    wc_env = dict(os.environ, LC_ALL="C")
    peak = peak_memory(unitc, path)  # also the warm-up run
    run_timed(["wc", "-w", path], wc_env)
    ratios, times = [], []
    for _ in range(pairs):
        t_u, _ = run_timed([unitc, path])
        t_w, _ = run_timed(["wc", "-w", path], wc_env)
        ratios.append(t_u / t_w)
        times.append(t_u)
    return statistics.median(ratios), statistics.median(times), peak


def callgrind(unitc, path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        with open(os.devnull, "wb") as devnull:
            proc = subprocess.run(
                ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, unitc, path],
                stdin=subprocess.DEVNULL, stdout=devnull, stderr=subprocess.PIPE, text=True)
        m = re.search(r"Collected : (\d+)", proc.stderr)
        if not m:
            sys.exit("callgrind gave no count:\n" + proc.stderr)
        return int(m.group(1))


def checksum(unitc, path):
    proc = subprocess.run([unitc, path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    return hashlib.sha256(proc.stdout).hexdigest(), len(proc.stdout), proc.returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("unitc", help="the unitc executable")
    ap.add_argument("--size", type=int, default=50, help="source size in MB (default 50)")
    ap.add_argument("--pairs", type=int, default=5, help="timed pairs (default 5; 0 times nothing)")
    ap.add_argument("--dir", default=None,
                    help="where the sources are kept (default: a temporary directory)")
    ap.add_argument("--only", action="append", choices=[n for n, _ in WORKLOADS],
                    help="bench only this source (repeatable)")
    ap.add_argument("--callgrind", action="store_true",
                    help="also count unitc's instructions on the 2 MB sources")
    ap.add_argument("--checksums", action="store_true",
                    help="print output checksums instead of timing")
    args = ap.parse_args()
    unitc = os.path.abspath(args.unitc)
    names = args.only or [n for n, _ in WORKLOADS]

    with tempfile.TemporaryDirectory() as tmp:
        directory = args.dir or tmp
        os.makedirs(directory, exist_ok=True)
        paths = generate(directory, args.size * MB, names)
        if args.checksums:
            for name in names:
                digest, length, status = checksum(unitc, paths[name])
                print("%-16s %s %11d bytes, status %d" % (name, digest, length, status))
            return
        if args.pairs > 0:
            print("%-16s %12s %10s %10s %8s" % ("source", "size", "unitc/wc", "MB/s", "peak"))
        for name in names if args.pairs > 0 else []:
            path = paths[name]
            size = os.path.getsize(path)
            ratio, t, peak = bench(unitc, path, args.pairs)
            peak_text = "%5.1f MB" % (peak / 1024) if peak is not None else "n/a (no %s)" % GNU_TIME
            print("%-16s %9.1f MB %10.2f %10.0f %s" %
                  (name, size / MB, ratio, size / MB / t, peak_text), flush=True)
        if args.callgrind:
            small = generate(directory, 2 * MB, names)
            print("\ninstructions at 2 MB (callgrind)")
            for name in names:
                print("%-16s %14d" % (name, callgrind(unitc, small[name])), flush=True)


if __name__ == "__main__":
    main()
