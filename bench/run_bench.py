#!/usr/bin/env python3
"""Running bench: `unitc --run` against Lua 5.4 and Python 3.

Usage: bench/run_bench.py UNITC [--rounds N] [--no-python]

Three programs, each written the same way in the unit language, Lua and
Python (bench/programs/NAME.u, NAME.lua, NAME.py):
  count  a counting loop with arithmetic, 10^8 passes;
  sieve  the primes up to 200000 over one array, sieved 50 times;
  fib    doubly recursive Fibonacci of 35 (in the unit language the result
         comes back through a reference parameter; Lua and Python return it).

Every round runs each program once in each language, the languages in a
rotating order, so that a change in the machine's load falls on all of them
alike. One round comes first to warm the caches and is not counted. Printed
per program: the median over the rounds of the ratio unitc time / lua5.4
time (and of unitc / python3), and the median times. Each run's result is
checked against the others': the unitc run's final value of the program's
result variable must be what Lua and Python print.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")

# The program and the global variable of the unit program that holds its result.
BENCHES = (("count", "s"), ("sieve", "count"), ("fib", "r"))


def commands(unitc, name, python):
    base = os.path.join(PROGRAMS, name)
    cmds = {"unitc": [unitc, "--run", base + ".u"], "lua": ["lua5.4", base + ".lua"]}
    if python:
        cmds["python"] = [sys.executable, base + ".py"]
    return cmds


def timed(cmd):
    start = time.perf_counter()
    done = subprocess.run(cmd, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed with status {done.returncode}:\n{done.stderr}")
    return elapsed, done.stdout


def result_of(language, output, variable):
    if language != "unitc":
        return output.strip()
    found = re.search(rf"^{variable} = (-?\d+)$", output, re.M)
    return found.group(1) if found else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("unitc", help="path of the unitc program")
    ap.add_argument("--rounds", type=int, default=5, help="timed rounds (default 5)")
    ap.add_argument("--no-python", action="store_true", help="leave Python out")
    args = ap.parse_args()
    if shutil.which("lua5.4") is None:
        sys.exit("lua5.4 is not installed: run UNITC_NEED_BENCH_TOOLS=1 bash scripts/ensure-tools.sh as root")

    times = {}  # (bench, language) -> [seconds]
    order = 0
    for round_no in range(args.rounds + 1):
        for name, variable in BENCHES:
            cmds = commands(args.unitc, name, not args.no_python)
            languages = list(cmds)
            order += 1
            rotated = languages[order % len(languages):] + languages[:order % len(languages)]
            results = {}
            for language in rotated:
                elapsed, output = timed(cmds[language])
                results[language] = result_of(language, output, variable)
                if round_no > 0:
                    times.setdefault((name, language), []).append(elapsed)
            if len(set(results.values())) != 1:
                sys.exit(f"{name}: the languages disagree: {results}")

    print(f"{'program':8} {'unitc/lua':>10} {'unitc/python':>13} {'unitc s':>8} {'lua s':>8} {'python s':>9}")
    for name, _ in BENCHES:
        u, lua = times[(name, "unitc")], times[(name, "lua")]
        py = times.get((name, "python"))
        ratio_lua = statistics.median(a / b for a, b in zip(u, lua))
        ratio_py = f"{statistics.median(a / b for a, b in zip(u, py)):13.2f}" if py else f"{'-':>13}"
        py_time = f"{statistics.median(py):9.2f}" if py else f"{'-':>9}"
        print(f"{name:8} {ratio_lua:10.2f} {ratio_py} {statistics.median(u):8.2f} "
              f"{statistics.median(lua):8.2f} {py_time}")


if __name__ == "__main__":
    main()
