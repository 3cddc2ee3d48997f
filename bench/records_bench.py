#!/usr/bin/env python3
"""Benchmark of the game's record library: opening a large record file (read,
checked whole, indexed by identifier) against `cat` of the same file, in the
same rounds, order reversed every round.

  records_bench.py                      all five tables, 100 MB record files, 5 rounds
  records_bench.py --table talk,death   only these
  records_bench.py --size-mb 10 --rounds 3

Beside the open, the file read into memory alone (records_open --read) shows
what of the open is reading and what is the library's check and index.

The record files are compiled by the release build's compilers from clean
generated tables (gen_tables.py --clean: every identifier in its class, which
the library checks). records_open.c is compiled here with the library's
sources as a release build compiles them. Speed is judged by the ratio of the
medians, never by absolute times.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench  # noqa: E402  (its work folder, tables and timed spawn)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
RECORDS = os.path.join(REPO, "records")
TARGET = 1.2  # the open against cat of the same file
RECORD_FILES = {"death": "xalDeath.dat", "character": "xalCharacter.dat", "talk": "xalTalk.dat",
                "clue": "xalClue.dat", "command": "xalCommand.dat"}


def build_opener(folder):
    """records_open with the library, optimised as the release build does it."""
    exe = os.path.join(folder, "records_open")
    sources = [os.path.join(HERE, "records_open.c")] + sorted(
        os.path.join(RECORDS, "src", name) for name in os.listdir(os.path.join(RECORDS, "src"))
        if name.endswith(".c"))
    subprocess.run([os.environ.get("CC", "cc"), "-std=c99", "-O3", "-DNDEBUG", "-I", os.path.join(RECORDS, "include"),
                    "-o", exe] + sources, check=True)
    return exe


def record_file(work, table, size_bytes, seed, bin_dir, log):
    """The record file its compiler writes for a generated clean source."""
    source = work.source(table, size_bytes, seed, log)
    path = source + ".dat"
    work.outputs.add(path)
    subprocess.run([os.path.join(bin_dir, run_bench.COMPILERS[table]), source, path], check=True,
                   stdout=subprocess.DEVNULL)
    return path


def bench_table(exe, table, path, rounds, cat_out, log):
    """Open, read alone and cat in turn; the medians' ratios to cat."""
    opener = lambda: run_bench.spawn([exe, table, path], os.devnull)  # noqa: E731
    reader = lambda: run_bench.spawn([exe, "--read", path], os.devnull)  # noqa: E731
    copier = lambda: run_bench.spawn([shutil.which("cat") or "/bin/cat", path], cat_out)  # noqa: E731
    first = opener()
    if first.status != 0:
        raise RuntimeError("records_open refused %s (status %d)" % (path, first.status))
    copier()
    opened, read, copied = [], [], []
    for r in range(rounds):
        steps = [lambda: opened.append(opener().seconds), lambda: read.append(reader().seconds),
                 lambda: copied.append(copier().seconds)]
        for step in (steps if r % 2 == 0 else reversed(steps)):
            step()
    t_open, t_read, t_cat = statistics.median(opened), statistics.median(read), statistics.median(copied)
    ratio = t_open / t_cat
    size = os.path.getsize(path)
    log("%-9s %7.1f MB  open %.3f s  read alone %.3f s  cat %.3f s  open/cat %.2f (target <= %.1f %s)"
        "  read/cat %.2f  check and index/cat %.2f"
        % (table, size / run_bench.MIB, t_open, t_read, t_cat, ratio, TARGET, run_bench.verdict(ratio <= TARGET),
           t_read / t_cat, (t_open - t_read) / t_cat))
    return ratio


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--table", default=",".join(run_bench.ORDER))
    p.add_argument("--size-mb", type=float, default=100.0)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--bin", default=run_bench.DEFAULT_BIN, help="folder of the release compilers")
    p.add_argument("--work", help="folder for tables and record files (default: tmpfs)")
    p.add_argument("--keep", action="store_true", help="keep the generated tables for the next run")
    args = p.parse_args()
    tables = [t for t in args.table.split(",") if t]
    for t in tables:
        if t not in RECORD_FILES:
            p.error("no table %s" % t)
    log = lambda text: print(text, flush=True)  # noqa: E731
    work = run_bench.Work(args.work, args.keep, clean=True)
    scratch = tempfile.mkdtemp()
    failed = False
    try:
        exe = build_opener(scratch)
        cat_out = work.output("records-cat")
        for table in tables:
            path = record_file(work, table, int(args.size_mb * run_bench.MIB), args.seed, args.bin, log)
            failed |= bench_table(exe, table, path, args.rounds, cat_out, log) > TARGET
            os.unlink(path)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        work.cleanup()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
