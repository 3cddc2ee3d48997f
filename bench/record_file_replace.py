#!/usr/bin/env python3
"""What a compile costs when an old record file is already there: two builds
of the compilers (or one build run two ways) timed in interleaved runs over
the same large tables, each run writing over the record file the run before
it left.

  record_file_replace.py --a build-before/bin --b build-after/bin --size-mb 100
  record_file_replace.py --a bin --b bin --env-b NAME=VALUE   # one build, two ways

Prints, per table, the median wall time of each side and the ratio b / a.
The tables come from gen_tables.py (deterministic from table, seed and size).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COMPILERS = {
    "character": "XalEditCharacter",
    "talk": "XalEditTalk",
    "clue": "XalEditClue",
    "command": "XalEditCommand",
    "death": "XalEditDeath",
}


def generate(table, size_mb, folder):
    path = os.path.join(folder, f"{table}.src")
    subprocess.run([sys.executable, os.path.join(HERE, "gen_tables.py"), "--table", table, "--size-mb",
                    str(size_mb), "--seed", "1", "--out", path], check=True, stdout=subprocess.DEVNULL)
    return path


def run_once(binary, source, record, env):
    start = time.perf_counter()
    subprocess.run([binary, source, record], check=True, stdout=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start


def measure(table, args, folder):
    source = generate(table, args.size_mb, folder)
    record = os.path.join(folder, f"{table}.dat")
    sides = []
    for directory, extra in ((args.a, args.env_a), (args.b, args.env_b)):
        env = dict(os.environ)
        for pair in extra:
            name, _, value = pair.partition("=")
            env[name] = value
        sides.append((os.path.join(directory, COMPILERS[table]), env))
    times = ([], [])
    for side in (0, 1):  # warm the page cache and leave a record file behind
        run_once(sides[side][0], source, record, sides[side][1])
    for _ in range(args.runs):
        for side in (0, 1):
            times[side].append(run_once(sides[side][0], source, record, sides[side][1]))
    os.remove(source)
    os.remove(record)
    a, b = statistics.median(times[0]), statistics.median(times[1])
    return a, b


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--a", required=True, help="folder of the first build's compilers")
    p.add_argument("--b", required=True, help="folder of the second build's compilers")
    p.add_argument("--env-a", action="append", default=[], metavar="NAME=VALUE")
    p.add_argument("--env-b", action="append", default=[], metavar="NAME=VALUE")
    p.add_argument("--size-mb", type=float, default=100.0)
    p.add_argument("--runs", type=int, default=15)
    p.add_argument("--tables", default="talk,death,clue,character,command")
    p.add_argument("--folder", help="where the tables go (default: a new temporary folder)")
    args = p.parse_args()
    with tempfile.TemporaryDirectory(dir=args.folder) as folder:
        print(f"{'table':<10} {'a (s)':>8} {'b (s)':>8} {'b/a':>6}")
        for table in args.tables.split(","):
            a, b = measure(table, args, folder)
            print(f"{table:<10} {a:8.3f} {b:8.3f} {b / a:6.3f}", flush=True)


if __name__ == "__main__":
    main()
