#!/usr/bin/env python3
"""xaledit build and check beside the five compilers, on the same tables, in one run.

  build_bench.py                      five 20 MB clean tables, 5 interleaved rounds
  build_bench.py --size-mb 100 --cpus 0 --cpus 0-1 --cpus all
  build_bench.py --traps              tables with the generator's traps instead of clean ones
  build_bench.py --old-bin DIR        an older build's binaries too, each round run just before the new ones

Each round times, side by side: `xaledit build DIR -o OUT`, the five compilers
run in parallel, the five run one after another, and `xaledit check` of each
table against its own compiler. Ratios of medians are printed for each
processor set; absolute times mean little on a shared machine.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
TABLES = (("character", "XalEditCharacter", "characters.txt", "xalCharacter.dat"),
          ("talk", "XalEditTalk", "talk.txt", "xalTalk.dat"),
          ("clue", "XalEditClue", "clues.txt", "xalClue.dat"),
          ("command", "XalEditCommand", "commands.txt", "xalCommand.dat"),
          ("death", "XalEditDeath", "deaths.txt", "xalDeath.dat"))


def parse_cpus(text):
    if text == "all":
        return set(range(os.cpu_count() or 1)) & os.sched_getaffinity(0) or os.sched_getaffinity(0)
    cpus = set()
    for part in text.split(","):
        low, _, high = part.partition("-")
        cpus.update(range(int(low), int(high or low) + 1))
    return cpus


def timed(commands):
    """Starts every command at once and waits for all: the wall time."""
    start = time.perf_counter()
    running = [subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
               for argv, cwd in commands]
    for process in running:
        process.wait()
    return time.perf_counter() - start


def generate(folder, size_mb, clean):
    for table, _, source, _ in TABLES:
        path = os.path.join(folder, source)
        argv = [sys.executable, os.path.join(HERE, "gen_tables.py"), "--table", table, "--size-mb", str(size_mb),
                "--out", path]
        if clean:
            argv.append("--clean")
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)


def one_round(bin_dir, tables, out, times):
    xaledit = os.path.join(bin_dir, "xaledit")
    compilers = [([os.path.join(bin_dir, exe), os.path.join(tables, source), os.path.join(out, record)], out)
                 for _, exe, source, record in TABLES]
    runs = [("build", lambda: timed([([xaledit, "build", tables, "-o", out], out)])),
            ("parallel", lambda: timed(compilers)),
            ("serial", lambda: sum(timed([c]) for c in compilers))]
    for table, exe, source, record in TABLES:
        src = os.path.join(tables, source)
        runs.append(("check " + table, lambda src=src, table=table: timed([([xaledit, "check", "--kind", table, src],
                                                                            out)])))
        runs.append(("compiler " + table,
                     lambda src=src, exe=exe, record=record: timed([([os.path.join(bin_dir, exe), src,
                                                                      os.path.join(out, record)], out)])))
    for name, run in runs:
        times.setdefault(name, []).append(run())


def report(cpus, times, label=""):
    med = {name: statistics.median(values) for name, values in times.items()}
    print("processors %s (%d)%s" % (",".join(str(c) for c in sorted(cpus)), len(cpus), label))
    print("  build %.3f s   compilers in parallel %.3f s (ratio %.2f)   one after another %.3f s (ratio %.2f)"
          % (med["build"], med["parallel"], med["build"] / med["parallel"], med["serial"],
             med["build"] / med["serial"]))
    for table, _, _, _ in TABLES:
        print("  check %-9s %.3f s   its compiler %.3f s   ratio %.2f"
              % (table, med["check " + table], med["compiler " + table],
                 med["check " + table] / med["compiler " + table]))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(REPO, "build", "release", "bin"))
    p.add_argument("--size-mb", type=float, default=20)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--traps", action="store_true", help="tables with traps for the check")
    p.add_argument("--cpus", action="append", help="a processor set: all, or numbers and ranges such as 0-1")
    p.add_argument("--old-bin", help="an older build's bin folder, timed in the same rounds, just before --bin")
    args = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="xal-build-bench-") as work:
        tables = os.path.join(work, "tables")
        out = os.path.join(work, "out")
        os.makedirs(tables)
        os.makedirs(out)
        generate(tables, args.size_mb, not args.traps)
        for cpu_set in args.cpus or ["all"]:
            cpus = parse_cpus(cpu_set)
            os.sched_setaffinity(0, cpus)  # the children inherit it
            bins = ([("old", args.old_bin)] if args.old_bin else []) + [("new" if args.old_bin else "", args.bin)]
            times = {name: {} for name, _ in bins}
            for _, bin_dir in bins:  # warms the page cache
                timed([([os.path.join(bin_dir, "xaledit"), "build", tables, "-o", out], out)])
            for _ in range(args.rounds):
                for name, bin_dir in bins:
                    one_round(bin_dir, tables, out, times[name])
            for name, _ in bins:
                report(os.sched_getaffinity(0), times[name], "  " + name + " " + dict(bins)[name] if name else "")
    return 0


if __name__ == "__main__":
    sys.exit(main())
