#!/usr/bin/env python3
"""Translation speed: a build with every text translated against the plain build, and
extraction against the check, on large generated tables, as ratios in one run.

For each table kind: a clean generated table (each identifier once, so each key once),
its template extracted, a translation of every text made from it (each letter's case
swapped: the same length, so every translation fits its record), then in each round
`xaledit build` with and without `--translation`, `xaledit translate extract` and
`xaledit check`, the order reversed every round. Targets: the translated build at most
twice the plain build, extraction at most twice the check. Nothing here is a test.

With --baseline OLD/bin, an older build's four runs are timed in the same
rounds, each just before the new one's, and its figures printed below.

Usage: translate_bench.py [--bin build/release/bin] [--baseline OLD/bin] [--size-mb 100] [--rounds 3]
                          [--table talk,death] [--workdir DIR] [--keep]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = ["character", "talk", "clue", "command", "death"]
SOURCE = {"character": "characters.txt", "talk": "talk.txt", "clue": "clues.txt",
          "command": "commands.txt", "death": "deaths.txt"}
TARGET = 2.0


def swapped(line):
    """A PO string line with each ASCII letter's case swapped inside its quotes."""
    start = line.index('"')
    return line[:start] + line[start:].swapcase().replace("\\N", "\\n").replace("\\T", "\\t") \
        .replace("\\R", "\\r").replace('\\"', '\\"')


def translate_template(pot, po):
    """Every message of the template given a translation: its msgid with the case swapped."""
    with open(pot, encoding="utf-8") as src, open(po, "w", encoding="utf-8") as out:
        msgid = []
        in_id = False
        header = True
        for line in src:
            if line.startswith("msgid "):
                msgid = [line[len("msgid "):]]
                in_id = True
                out.write(line)
            elif line.startswith('"') and in_id:
                msgid.append(line)
                out.write(line)
            elif line.startswith("msgstr ") and not header:
                in_id = False
                out.write("msgstr " + swapped(msgid[0]))
                for piece in msgid[1:]:
                    out.write(swapped(piece))
            else:
                if line.startswith("msgstr "):
                    header = False
                in_id = False
                out.write(line)


def timed(argv, cwd):
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(argv), done.stderr.decode()[-2000:]))
    return seconds


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def bench_table(args, work, table):
    folder = os.path.join(work, table)
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, SOURCE[table])
    if not os.path.exists(source):
        subprocess.run([sys.executable, os.path.join(HERE, "gen_tables.py"), "--table", table, "--clean",
                        "--size-mb", str(args.size_mb), "--out", source], check=True)
    xaledit = os.path.join(os.path.abspath(args.bin), "xaledit")
    pot = os.path.join(folder, "game.pot")
    po = os.path.join(folder, "fr.po")
    timed([xaledit, "translate", "extract", SOURCE[table], "-o", pot], folder)
    translate_template(pot, po)
    builds = [("", xaledit)]
    if args.baseline:
        builds.insert(0, ("old ", os.path.join(os.path.abspath(args.baseline), "xaledit")))
    runs = {}
    commands = {}
    for prefix, program in builds:
        commands[prefix + "plain"] = [program, "build", "--kind", table, SOURCE[table], "-o", "plain"]
        commands[prefix + "translated"] = [program, "build", "--kind", table, SOURCE[table], "--translation", "fr.po",
                                           "-o", "fr"]
        commands[prefix + "check"] = [program, "check", "--kind", table, SOURCE[table]]
        commands[prefix + "extract"] = [program, "translate", "extract", SOURCE[table], "-o", "again.pot"]
    for name in commands:
        runs[name] = []
    # Each run of the old build just before the same run of the new one.
    order = [prefix + name for name in ("plain", "translated", "check", "extract") for prefix, _ in builds]
    for round_ in range(args.rounds):
        for name in (order if round_ % 2 == 0 else reversed(order)):
            if name.endswith("extract") and os.path.exists(os.path.join(folder, "again.pot")):
                os.remove(os.path.join(folder, "again.pot"))
            runs[name].append(timed(commands[name], folder))
    size = os.path.getsize(source) / (1 << 20)
    ok = True
    for prefix, _ in reversed(builds):
        build_ratio = median(runs[prefix + "translated"]) / median(runs[prefix + "plain"])
        extract_ratio = median(runs[prefix + "extract"]) / median(runs[prefix + "check"])
        print("%-9s %6.1f MB  build %6.2f s, translated %6.2f s: %.2fx %s   check %6.2f s, extract %6.2f s: %.2fx %s"
              % ((prefix or table), size, median(runs[prefix + "plain"]), median(runs[prefix + "translated"]),
                 build_ratio, "ok" if build_ratio <= TARGET else "OVER", median(runs[prefix + "check"]),
                 median(runs[prefix + "extract"]), extract_ratio, "ok" if extract_ratio <= TARGET else "OVER"))
        ok = ok and (prefix != "" or (build_ratio <= TARGET and extract_ratio <= TARGET))
    sys.stdout.flush()
    return ok


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--bin", default="build/release/bin")
    p.add_argument("--baseline", help="an older build's bin folder, timed in the same rounds")
    p.add_argument("--size-mb", type=float, default=100.0)
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--table", default=",".join(TABLES))
    p.add_argument("--workdir")
    p.add_argument("--keep", action="store_true", help="leave the work folder (and reuse its tables next time)")
    a = p.parse_args(argv)
    work = a.workdir or tempfile.mkdtemp(prefix="xal-translate-bench-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    print("translation build against the plain build, extraction against check; target %.1fx, %d rounds, median"
          % (TARGET, a.rounds))
    ok = True
    try:
        for table in a.table.split(","):
            ok = bench_table(a, work, table) and ok
    finally:
        if not a.keep and not a.workdir:
            shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
