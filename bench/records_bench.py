#!/usr/bin/env python3
"""Benchmark of the game's record library: opening a large record file (read,
checked whole, indexed by identifier) against `cat` of the same file, in the
same rounds, order reversed every round.

  records_bench.py                      all five tables, 100 MB record files, 5 rounds
  records_bench.py --table talk,death   only these
  records_bench.py --size-mb 10 --rounds 3
  records_bench.py --against main       also the library as it stands in a commit

Beside the open, a loader of its own that reads the file into a block of
malloc's and checks nothing (records_open --read) shows what the plain read
costs; with --against REV the library of that commit opens the same files in
the same rounds, for a before and after in one run.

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


def build_opener(folder, repo=REPO):
    """records_open with the library of `repo`, optimised as the release build does it."""
    exe = os.path.join(folder, "records_open")
    records = os.path.join(repo, "records")
    sources = [os.path.join(repo, "bench", "records_open.c")] + sorted(
        os.path.join(records, "src", name) for name in os.listdir(os.path.join(records, "src"))
        if name.endswith(".c"))
    subprocess.run([os.environ.get("CC", "cc"), "-std=c99", "-O3", "-DNDEBUG", "-I", os.path.join(records, "include"),
                    "-o", exe] + sources, check=True)
    return exe


def build_opener_of(revision, folder):
    """records_open with the library as it stands in the commit `revision`."""
    tree = os.path.join(folder, "tree")
    os.makedirs(tree)
    archive = subprocess.run(["git", "-C", REPO, "archive", revision, "records/src", "records/include",
                              "bench/records_open.c"], check=True, stdout=subprocess.PIPE).stdout
    subprocess.run(["tar", "-x", "-C", tree], input=archive, check=True)
    return build_opener(folder, tree)


def record_file(work, table, size_bytes, seed, bin_dir, log):
    """The record file its compiler writes for a generated clean source."""
    source = work.source(table, size_bytes, seed, log)
    path = source + ".dat"
    work.outputs.add(path)
    subprocess.run([os.path.join(bin_dir, run_bench.COMPILERS[table]), source, path], check=True,
                   stdout=subprocess.DEVNULL)
    return path


def bench_table(exe, table, path, rounds, cat_out, log, before=None):
    """Open, the plain read, cat (and the open of the library before) in
    turn; the medians' ratios to cat."""
    runs = {"open": lambda: run_bench.spawn([exe, table, path], os.devnull),
            "read": lambda: run_bench.spawn([exe, "--read", path], os.devnull),
            "cat": lambda: run_bench.spawn([shutil.which("cat") or "/bin/cat", path], cat_out)}
    if before is not None:
        runs["before"] = lambda: run_bench.spawn([before, table, path], os.devnull)
    for name in ("open", "before"):
        if name in runs and runs[name]().status != 0:
            raise RuntimeError("records_open (%s) refused %s" % (name, path))
    runs["cat"]()
    seconds = {name: [] for name in runs}
    for r in range(rounds):
        names = list(runs) if r % 2 == 0 else list(reversed(list(runs)))
        for name in names:
            seconds[name].append(runs[name]().seconds)
    median = {name: statistics.median(times) for name, times in seconds.items()}
    ratio = median["open"] / median["cat"]
    size = os.path.getsize(path)
    line = ("%-9s %7.1f MB  open %.3f s  cat %.3f s  open/cat %.2f (target <= %.1f %s)  plain read %.3f s (/cat %.2f)"
            % (table, size / run_bench.MIB, median["open"], median["cat"], ratio, TARGET,
               run_bench.verdict(ratio <= TARGET), median["read"], median["read"] / median["cat"]))
    if before is not None:
        line += "  before %.3f s (/cat %.2f)" % (median["before"], median["before"] / median["cat"])
    log(line)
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
    p.add_argument("--against", metavar="REV", help="also time the library of this commit (git archive)")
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
        now = os.path.join(scratch, "now")
        os.makedirs(now)
        exe = build_opener(now)
        before = build_opener_of(args.against, os.path.join(scratch, "before")) if args.against else None
        cat_out = work.output("records-cat")
        for table in tables:
            path = record_file(work, table, int(args.size_mb * run_bench.MIB), args.seed, args.bin, log)
            failed |= bench_table(exe, table, path, args.rounds, cat_out, log, before) > TARGET
            os.unlink(path)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        work.cleanup()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
