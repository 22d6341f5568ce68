#!/usr/bin/env python3
"""Running bench: `unitc --run` against Lua 5.4 and Python 3.

Usage: bench/run_bench.py UNITC [--rounds N] [--no-python]

With LuaJIT installed (`luajit`) and a C compiler, each round also runs
LuaJIT with its JIT and with -joff, and `unitc --run --native` twice: once
with an empty cache (the C compiler runs first: "native+cc") and once
with the compiled object in the cache ("native"). A second table gives
their medians and the native engine's time against LuaJIT's.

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
import tempfile
import re
import resource
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")

# The program and the global variable of the unit program that holds its result.
BENCHES = (("count", "s"), ("sieve", "count"), ("fib", "r"))


def commands(unitc, name, python, native_cache):
    base = os.path.join(PROGRAMS, name)
    cmds = {"unitc": [unitc, "--run", base + ".u"], "lua": ["lua5.4", base + ".lua"]}
    if python:
        cmds["python"] = [sys.executable, base + ".py"]
    if native_cache:
        if shutil.which("luajit"):
            cmds["luajit"] = ["luajit", base + ".lua"]
            cmds["luajit-joff"] = ["luajit", "-joff", base + ".lua"]
        native = [unitc, "--run", "--native", base + ".u"]
        # An empty cache each time, so that the C compiler runs.
        cmds["native+cc"] = ["env", "XDG_CACHE_HOME=" + tempfile.mkdtemp(dir=native_cache)] + native
        cmds["native"] = ["env", "XDG_CACHE_HOME=" + native_cache] + native
    return cmds


def timed(cmd):
    """Processor time (user and system) of the command and its children:
    the shared machine's load disturbs it less than the time on the clock."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(cmd, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    elapsed = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed with status {done.returncode}:\n{done.stderr}")
    return elapsed, done.stdout


def result_of(language, output, variable):
    if not language.startswith("unitc") and not language.startswith("native"):
        return output.strip()
    found = re.search(rf"^{variable} = (-?\d+)$", output, re.M)
    return found.group(1) if found else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("unitc", help="path of the unitc program")
    ap.add_argument("--rounds", type=int, default=5, help="timed rounds (default 5)")
    ap.add_argument("--no-python", action="store_true", help="leave Python out")
    ap.add_argument("--no-native", action="store_true", help="leave the native engine and LuaJIT out")
    args = ap.parse_args()
    if shutil.which("lua5.4") is None:
        sys.exit("lua5.4 is not installed: run UNITC_NEED_BENCH_TOOLS=1 bash scripts/ensure-tools.sh as root")

    native_cache = None if args.no_native or not (shutil.which(os.environ.get("CC", "cc"))) \
        else tempfile.mkdtemp(prefix="unitc-bench-")
    times = {}  # (bench, language) -> [seconds]
    order = 0
    for round_no in range(args.rounds + 1):
        for name, variable in BENCHES:
            cmds = commands(args.unitc, name, not args.no_python, native_cache)
            languages = list(cmds)
            if "native+cc" in cmds:
                # The cached run always comes after one that compiled.
                languages.remove("native")
            order += 1
            rotated = languages[order % len(languages):] + languages[:order % len(languages)]
            results = {}
            for language in rotated:
                for run in [language] + (["native"] if language == "native+cc" else []):
                    elapsed, output = timed(cmds[run])
                    results[run] = result_of(run, output, variable)
                    if round_no > 0:
                        times.setdefault((name, run), []).append(elapsed)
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
    if native_cache is None:
        return
    engines = [e for e in ("lua", "luajit", "luajit-joff", "unitc", "native+cc", "native")
               if (BENCHES[0][0], e) in times]
    print()
    print(f"{'program':8}" + "".join(f" {e:>11}" for e in engines) +
          (f" {'native/luajit':>14}" if "luajit" in engines else ""))
    for name, _ in BENCHES:
        line = f"{name:8}" + "".join(f" {statistics.median(times[(name, e)]):11.3f}" for e in engines)
        if "luajit" in engines:
            ratio = statistics.median(a / b for a, b in zip(times[(name, "native")], times[(name, "luajit")]))
            line += f" {ratio:14.2f}"
        print(line)
    shutil.rmtree(native_cache, ignore_errors=True)


if __name__ == "__main__":
    main()
