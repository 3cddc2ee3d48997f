#!/usr/bin/env python3
"""How fast xaledit reads the same talk table from a workbook or an export,
side by side in one run: `xaledit build talk.txt` (the tab-separated table),
`build talk.csv`, `build talk.ods` and `build talk.xlsx`, and for each
workbook the floor that no reader can go under: its sheet part inflated and
parsed by expat alone, with nothing listening (zlib and pyexpat, both C), as
the readers parse it: names as written, the prefixes matched by the reader.

Judged by ratios in one run, the order turned every round, medians of the
rounds; peak memory of each xaledit run against the file (CSV) or the
inflated part (workbooks). Targets: CSV at most 1.5x the TSV; a workbook at
most 1.5x its floor; peak memory at most 2x the file for CSV and 1x the
inflated size for workbooks.

    python3 bench/sheet_bench.py                  # 100,000 rows of talk, 5 rounds
    python3 bench/sheet_bench.py --size-mb 5 --rounds 3
    python3 bench/sheet_bench.py --xaledit OLD/bin/xaledit   # another build, same files
    python3 bench/sheet_bench.py --baseline OLD/bin/xaledit  # before and after, side by side in one run
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import xml.parsers.expat
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SHEET_PART = {"ods": "content.xml", "xlsx": "xl/worksheets/sheet1.xml"}


def measure(argv, cwd):
    """One run in a fresh process whose only child it is, so its peak is its own."""
    probe = (
        "import resource,subprocess,sys,time\n"
        "s=time.perf_counter()\n"
        "r=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.PIPE)\n"
        "t=time.perf_counter()-s\n"
        "sys.stderr.write(r.stderr.decode(errors='replace'))\n"
        "print(r.returncode,t,resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
    )
    out = subprocess.run([sys.executable, "-c", probe] + argv, cwd=cwd, capture_output=True, text=True)
    status, seconds, peak = out.stdout.split()
    if status != "0":
        sys.exit(f"{' '.join(argv)} failed ({status}): {out.stderr}")
    return float(seconds), int(peak)


def floor(path, part):
    """Seconds to inflate `part` of the workbook and parse it with expat, nothing listening."""
    with zipfile.ZipFile(path) as archive:
        info = archive.getinfo(part)
        with open(path, "rb") as raw:
            raw.seek(info.header_offset)
            header = raw.read(30)
            start = info.header_offset + 30 + int.from_bytes(header[26:28], "little") + int.from_bytes(header[28:30], "little")
            raw.seek(start)
            packed = raw.read(info.compress_size)
    begin = time.perf_counter()
    inflater = zlib.decompressobj(-15)
    parser = xml.parsers.expat.ParserCreate()
    for at in range(0, len(packed), 1 << 20):
        parser.Parse(inflater.decompress(packed[at:at + (1 << 20)]), False)
    parser.Parse(inflater.flush(), True)
    return time.perf_counter() - begin, info.file_size


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size-mb", type=float, default=22, help="talk table size (22 MB is about 100,000 rows)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--xaledit", default=os.path.join(ROOT, "build", "release", "bin", "xaledit"))
    parser.add_argument("--baseline", help="another xaledit, measured in the same rounds (before and after)")
    parser.add_argument("--keep", help="folder for the tables (kept); default a temporary one")
    args = parser.parse_args()
    xaledit = os.path.abspath(args.xaledit)
    builds = {"": xaledit}
    if args.baseline:
        builds = {"baseline ": os.path.abspath(args.baseline), "": xaledit}
    for path in builds.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"no {path}: build first (cmake --workflow --preset release)")
    work = args.keep or tempfile.mkdtemp(prefix="sheet_bench.")
    os.makedirs(work, exist_ok=True)
    talk = os.path.join(work, "talk.txt")
    if not os.path.exists(talk):
        subprocess.run([sys.executable, os.path.join(HERE, "gen_tables.py"), "--table", "talk", "--size-mb",
                        str(args.size_mb), "--clean", "--out", talk], check=True, stdout=subprocess.DEVNULL)
    for kind in ("csv", "ods", "xlsx"):
        if not os.path.exists(os.path.join(work, "talk." + kind)):
            subprocess.run([xaledit, "export", "talk.txt", "-o", "talk." + kind], cwd=work, check=True,
                           stdout=subprocess.DEVNULL)
    inputs = ["talk.txt", "talk.csv", "talk.ods", "talk.xlsx"]
    runs = [(build, name) for build in builds for name in inputs]
    times = {run: [] for run in runs}
    times.update({("", "floor.ods"): [], ("", "floor.xlsx"): []})
    peaks = {run: [] for run in runs}
    inflated = {}
    for round_ in range(args.rounds):
        order = runs if round_ % 2 == 0 else list(reversed(runs))
        for build, name in order:
            # Each build writes its record file afresh: one that finds the file
            # holding its records already writes nothing, and TSV would gain most.
            shutil.rmtree(os.path.join(work, "out"), ignore_errors=True)
            seconds, peak = measure([builds[build], "build", name, "-o", os.path.join(work, "out")], work)
            times[(build, name)].append(seconds)
            peaks[(build, name)].append(peak)
        for kind in ("ods", "xlsx"):
            seconds, size = floor(os.path.join(work, "talk." + kind), SHEET_PART[kind])
            times[("", "floor." + kind)].append(seconds)
            inflated[kind] = size
    med = {run: statistics.median(values) for run, values in times.items()}
    rows = sum(1 for _ in open(talk, "rb")) - 1
    print(f"talk table: {rows} rows, {os.path.getsize(talk) / 2**20:.1f} MB; medians of {args.rounds} rounds")
    print(f"{'input':<20} {'seconds':>8} {'against':>22} {'peak MB':>8} {'peak against':>24}")
    for build in builds:
        tsv = med[(build, "talk.txt")]
        for name in inputs:
            size = os.path.getsize(os.path.join(work, name))
            peak = max(peaks[(build, name)]) * 1024
            seconds = med[(build, name)]
            if name == "talk.txt":
                against, memory = "", f"{peak / size:.2f}x the file"
            elif name == "talk.csv":
                against = f"{seconds / tsv:.2f}x TSV (<= 1.5)"
                memory = f"{peak / size:.2f}x the file (<= 2)"
            else:
                kind = name.split(".")[1]
                against = f"{seconds / med[('', 'floor.' + kind)]:.2f}x floor (<= 1.5)"
                memory = f"{peak / inflated[kind]:.2f}x inflated (<= 1)"
            print(f"{build + name:<20} {seconds:>8.3f} {against:>22} {peak / 2**20:>8.1f} {memory:>24}")
    for kind in ("ods", "xlsx"):
        print(f"{'floor.' + kind:<20} {med[('', 'floor.' + kind)]:>8.3f}   inflate and expat of "
              f"{inflated[kind] / 2**20:.0f} MB")
    if not args.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
