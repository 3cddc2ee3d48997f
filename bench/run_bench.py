#!/usr/bin/env python3
"""Benchmark of the XalEdit compilers: each compiler on a large generated
table, timed side by side with `cat` of the same file, with its peak memory.

  run_bench.py                       all five compilers, 100 MB tables, 5 rounds
  run_bench.py --table death,talk    only these compilers
  run_bench.py --scaling             time per MB at 1, 10, 100 and 1000 MB
  run_bench.py --small               a 1 KB table, compiler against cat
  run_bench.py --check               xaledit check of each 100 MB table against its compiler
  run_bench.py --spread 40 --cpus 0-1
                                     40 runs of each compiler in a row on two processors: how they spread
  run_bench.py --baseline OLD/bin --cpus all --cpus 0-1 --cpus 0
                                     before and after in one run, on 15, 2 and 1 processors

Speed is judged by ratios measured in the same run on the same file, never by
absolute times: the machine may be shared and noisy.
"""

import argparse
import hashlib
import math
import mmap
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
DEFAULT_BIN = os.path.join(REPO, "build", "release", "bin")

COMPILERS = {
    "death": "XalEditDeath",
    "character": "XalEditCharacter",
    "talk": "XalEditTalk",
    "clue": "XalEditClue",
    "command": "XalEditCommand",
}
ORDER = ("death", "character", "talk", "clue", "command")
# "all" in --cpus: the processors the run was given, whatever set it is pinned to since.
PROCESSORS_AT_START = tuple(sorted(os.sched_getaffinity(0)))

# Compiler / cat, by the processors the run may use: (one, two or three, four or more).
# The character compiler echoes every record twice and keeps them all until its verdict.
RATIO_TARGET = {"character": (2.0, 2.0, 1.5)}
RATIO_TARGET_DEFAULT = (1.3, 1.0, 1.0)
MEMORY_TARGET = 1.3                 # peak RSS as a multiple of the source size
SCALING_JUDGED_FROM = 10            # MB: below it process start-up alone makes cat spread 3x
GROWTH_TARGET = 1.0                 # time per MB at the largest size against the smallest judged, over cat's own
SCALING_SIZES = (1, 10, 100, 1000)
SMALL_SIZE = 1024
CHECK_RATIO_TARGET = 1.5            # xaledit check against the compiler on the same table
CHECK_MEMORY_TARGET = 1.0           # its peak RSS against the compiler's
# The generated tables are random: they repeat identifiers and hold tabs in
# their last texts, which the checker rightly warns about on almost every
# line. Every warning stays on: the check prints its first 1000 per table and
# counts the rest, and that is part of what is timed.
MIB = 1 << 20

SUCCESS = b"\nDidn't fail\n"
FAILURE = b"\nFailed\n"
SENTINEL_LINE = "END OF FILE\t\n"


def ratio_target(table):
    targets = RATIO_TARGET.get(table, RATIO_TARGET_DEFAULT)
    processors = len(os.sched_getaffinity(0))
    return targets[0] if processors == 1 else targets[1] if processors < 4 else targets[2]


def verdict(ok):
    return "PASS" if ok else "FAIL"


def mb(nbytes):
    return nbytes / MIB


# ---------------------------------------------------------------------------
# Work folder, sources, space


class Work:
    """The tmpfs folder that holds sources, record files and cat's output."""

    def __init__(self, folder, keep, clean=False):
        if folder is None:
            base = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) \
                else tempfile.gettempdir()
            folder = os.path.join(base, "xaledit-bench-%d" % os.getuid())
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        self.keep = keep
        self.clean = clean  # clean tables: nothing for the checker to say
        self.sources = set()
        self.outputs = set()
        with open(os.path.join(HERE, "gen_tables.py"), "rb") as f:
            self.gen_version = hashlib.sha1(f.read()).hexdigest()[:8]

    def output(self, name):
        path = os.path.join(self.folder, "%s.%d" % (name, os.getpid()))
        self.outputs.add(path)
        return path

    def source_path(self, table, size_bytes, seed):
        return os.path.join(self.folder, "%s-%db-s%d-g%s%s.src"
                            % (table, size_bytes, seed, self.gen_version, "-clean" if self.clean else ""))

    def source(self, table, size_bytes, seed, log):
        """A generated source of the size, reused when a kept one is there."""
        path = self.source_path(table, size_bytes, seed)
        self.sources.add(path)
        if os.path.exists(path):
            log("source     %s (reused)" % path)
            return path
        part = "%s.part.%d" % (path, os.getpid())
        self.outputs.add(part)
        t0 = time.perf_counter()
        # In a process of its own, so that this one stays small (see spawn).
        subprocess.run([sys.executable, os.path.join(HERE, "gen_tables.py"), "--table", table,
                        "--size-mb", repr(size_bytes / MIB), "--seed", str(seed),
                        "--out", part] + (["--clean"] if self.clean else []),
                       check=True, stderr=subprocess.DEVNULL)
        if os.path.getsize(part) < size_bytes:
            raise RuntimeError("generator wrote less than asked: %s" % part)
        os.replace(part, path)
        log("source     %s (generated in %.1f s)" % (path, time.perf_counter() - t0))
        return path

    def free_bytes(self):
        return shutil.disk_usage(self.folder).free

    def on_tmpfs(self):
        try:
            with open("/proc/mounts") as f:
                mounts = [line.split() for line in f]
        except OSError:
            return False
        best, fstype = "", ""
        real = os.path.realpath(self.folder)
        for m in mounts:
            if len(m) > 2 and (real == m[1] or real.startswith(m[1].rstrip("/") + "/")) \
                    and len(m[1]) > len(best):
                best, fstype = m[1], m[2]
        return fstype == "tmpfs"

    def room_for(self, table, size_bytes, seed):
        """None when a run of this size fits, else the reason it does not."""
        cached = os.path.exists(self.source_path(table, size_bytes, seed))
        # Source, record file (about the source's size), then the larger of cat's
        # copy and the check run's standard output (character: about 3x).
        stdout_factor = 3.2 if table == "character" else 0.0
        disk = (0 if cached else size_bytes) + size_bytes * (1.2 + max(1.0, stdout_factor))
        if disk > self.free_bytes():
            return "needs %.0f MB free in %s, has %.0f MB" % (
                mb(disk), self.folder, mb(self.free_bytes()))
        avail = mem_available()
        need_ram = size_bytes * MEMORY_TARGET * 1.5 + (disk if self.on_tmpfs() else 0)
        if avail is not None and need_ram > avail:
            return "needs about %.0f MB of memory, %.0f MB available" % (mb(need_ram), mb(avail))
        return None

    def drop_outputs(self):
        for p in list(self.outputs):
            try:
                os.unlink(p)
            except FileNotFoundError:
                pass
        self.outputs.clear()

    def drop_source(self, path):
        if not self.keep:
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
            self.sources.discard(path)

    def cleanup(self):
        if self.keep:
            return
        self.drop_outputs()
        for p in list(self.sources):
            self.drop_source(p)
        try:
            os.rmdir(self.folder)
        except OSError:
            pass


def mem_available():
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return None


# ---------------------------------------------------------------------------
# Running


class Run:
    __slots__ = ("seconds", "maxrss", "status", "floor", "cpu")

    def __init__(self, seconds, maxrss, status, floor, cpu=0.0):
        self.seconds, self.maxrss, self.status, self.floor = seconds, maxrss, status, floor
        self.cpu = cpu  # the program's user and system time

    def problem(self):
        if os.WIFSIGNALED(self.status):
            return "killed by signal %d" % os.WTERMSIG(self.status)
        code = os.WEXITSTATUS(self.status)
        return None if code == 0 else "exit status %d" % code


def own_rss():
    try:
        with open("/proc/self/statm") as f:
            return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
    except (OSError, ValueError):
        return 0


def reset_peak_rss():
    """Resets this process's peak RSS to its current RSS. A spawned child
    shares this process's memory until its exec, and the kernel carries the
    peak of that memory into the child's ru_maxrss; without the reset the
    child's peak would be at least this process's own peak. With it, the
    child's figure is exact whenever it exceeds this process's current RSS."""
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
        return True
    except OSError:
        return False


PIPE = "|"  # as a standard output: a pipe read by `cat > /dev/null`


def spawn(argv, stdout_path, stderr_path=None):
    """Runs argv with stdout to stdout_path (and stderr to stderr_path when
    given; PIPE: a pipe that `cat > /dev/null` reads, timed up to the
    reader's end); wall time and the child's own peak resident set
    (ru_maxrss of wait4, in bytes)."""
    floor = own_rss() if reset_peak_rss() else math.inf
    actions = [(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0)]
    reader, write_end = None, None
    t0 = time.perf_counter()
    if stdout_path == PIPE:
        read_end, write_end = os.pipe()
        reader = os.posix_spawn(shutil.which("cat") or "/bin/cat", ["cat"], os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, read_end, 0),
            (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
            (os.POSIX_SPAWN_CLOSE, write_end)])
        os.close(read_end)
        actions.append((os.POSIX_SPAWN_DUP2, write_end, 1))
    else:
        actions.append((os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
    if stderr_path is not None:
        actions.append((os.POSIX_SPAWN_OPEN, 2, stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    if write_end is not None:
        os.close(write_end)
    _, status, ru = os.wait4(pid, 0)
    if reader is not None:
        os.waitpid(reader, 0)
    t1 = time.perf_counter()
    return Run(t1 - t0, ru.ru_maxrss * 1024, status, floor, ru.ru_utime + ru.ru_stime)


def processor_time(cpus):
    """Busy and total time of the processors so far, in seconds (/proc/stat);
    None when it cannot be read."""
    busy = total = 0
    try:
        with open("/proc/stat") as f:
            for line in f:
                name = line.split(None, 1)[0]
                if not (name.startswith("cpu") and name[3:].isdigit() and int(name[3:]) in cpus):
                    continue
                ticks = [int(t) for t in line.split()[1:9]]
                total += sum(ticks)
                busy += sum(ticks) - ticks[3] - ticks[4]  # all but idle and iowait
    except (OSError, ValueError, IndexError):
        return None
    hz = os.sysconf("SC_CLK_TCK")
    return busy / hz, total / hz


class OthersLoad:
    """How busy other processes keep the processors of this run while it
    times: the processors' busy time less the benchmark's and its
    programs'. Two runs pinned to the same processors at different moments
    can differ by 2x for that alone; the ratios within one run do not."""

    def __init__(self):
        self.cpus = os.sched_getaffinity(0)
        self.start = processor_time(self.cpus)
        self.own = self.own_time()

    @staticmethod
    def own_time():
        t = os.times()
        return t.user + t.system

    def share(self, runs):
        """Others' share of the processors' time since the start, 0 to 1, or None."""
        end = processor_time(self.cpus)
        if self.start is None or end is None or end[1] <= self.start[1]:
            return None
        ours = sum(r.cpu for r in runs) + self.own_time() - self.own
        others = (end[0] - self.start[0]) - ours
        return min(1.0, max(0.0, others / (end[1] - self.start[1])))


def others_text(share):
    return "unknown" if share is None else "%.0f%% of their time" % (100 * share)


GNU_TIME = "/usr/bin/time"


def gnu_time():
    """GNU time, when it is installed: it forks the program from its own
    small process, so the peak it reports is the program's alone."""
    try:
        out = subprocess.run([GNU_TIME, "--version"], capture_output=True, timeout=10)
    except (OSError, subprocess.SubprocessError):
        return None
    return GNU_TIME if b"GNU" in out.stdout + out.stderr else None


def exact_peak(argv, stdout_path, stderr_path=None):
    """The peak resident set of one untimed run of argv, in bytes, or None
    when GNU time is not installed or reported nothing. A run timed by
    spawn gets at least the benchmark's own memory as its peak (see
    reset_peak_rss); this one starts from GNU time's few hundred KB."""
    timer = exact_peak.timer
    if timer is None:
        return None
    report = tempfile.NamedTemporaryFile(prefix="xaledit-bench-peak-", delete=False)
    report.close()
    try:
        run = spawn([timer, "-f", "%M", "-o", report.name] + argv, stdout_path, stderr_path)
        with open(report.name) as f:
            # A failed run's report starts with a line about its status: the figure is the last.
            lines = f.read().split()
        return int(lines[-1]) * 1024 if run.problem() is None and lines and lines[-1].isdigit() else None
    finally:
        os.unlink(report.name)


exact_peak.timer = None  # set in main once it is known whether GNU time is there


class Bench:
    def __init__(self, exe, table, src, work, console="/dev/null", baseline=None):
        self.exe, self.table, self.src = exe, table, src
        self.console, self.baseline = console, baseline
        self.size = os.path.getsize(src)
        self.record = work.output("record-%s.dat" % table)
        self.cat_out = work.output("cat-%s.out" % table)
        self.stdout = work.output("stdout-%s.txt" % table)
        self.cat = shutil.which("cat") or "/bin/cat"

    fresh = False  # each run writes a new file: the old one is removed, untimed, before it

    def remove_before(self, path):
        if self.fresh and os.path.exists(path):
            os.unlink(path)

    def compiler(self):
        self.remove_before(self.record)
        return spawn([self.exe, self.src, self.record], self.console)

    def old_compiler(self):
        self.remove_before(self.record)
        return spawn([self.baseline, self.src, self.record], self.console)

    def copy(self):
        self.remove_before(self.cat_out)
        return spawn([self.cat, self.src], self.cat_out)

    def compiler_peak(self):
        """The compiler's exact peak RSS in one untimed run, or None."""
        return exact_peak([self.exe, self.src, self.record], "/dev/null")

    def check(self):
        """One untimed run with stdout kept; returns (problem or None, run, record size)."""
        run = spawn([self.exe, self.src, self.record], self.stdout)
        try:
            problem = run.problem() or verdict_problem(self.stdout, self.table)
            rec_size = os.path.getsize(self.record) if os.path.exists(self.record) else -1
        finally:
            os.unlink(self.stdout)
        return problem, run, rec_size

    def rounds(self, n, old=None):
        """Compiler and cat in turn (and the baseline's compiler into `old`,
        when there is one), the order reversed every round."""
        comp, cat = [], []
        steps = [lambda: comp.append(self.compiler()), lambda: cat.append(self.copy())]
        if self.baseline is not None and old is not None:
            steps.insert(1, lambda: old.append(self.old_compiler()))
        for i in range(n):
            for step in (steps if i % 2 == 0 else steps[::-1]):
                step()
        return comp, cat


def verdict_problem(stdout_path, table):
    """None when the run printed "Didn't fail" as its verdict."""
    size = os.path.getsize(stdout_path)
    with open(stdout_path, "rb") as f:
        if table != "character":
            f.seek(max(0, size - 4096))
            tail = f.read()
            if tail.endswith(SUCCESS):
                return None
            return "no \"Didn't fail\" at the end of its output; it ends with: %r" % tail[-300:]
        if size == 0:
            return "no output at all"
        # The character compiler echoes every record after its verdict. The
        # generated texts hold no apostrophe, so only the verdict can match.
        with mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
            if m.find(SUCCESS) >= 0:
                return None
            at = m.find(FAILURE)
            if at >= 0:
                return "verdict \"Failed\"; before it: %r" % m[max(0, at - 300):at]
            return "no verdict in its output; it ends with: %r" % m[max(0, size - 300):]


def median(runs):
    return statistics.median(r.seconds for r in runs)


def run_problems(runs):
    return sorted({p for p in (r.problem() for r in runs) if p})


# ---------------------------------------------------------------------------
# Modes


def log(msg):
    print(msg, flush=True)


def executable(bin_dir, table):
    path = os.path.join(bin_dir, COMPILERS[table])
    return path if os.access(path, os.X_OK) and os.path.isfile(path) else None


def bench_default(args, work, tables):
    size = int(args.size_mb * MIB)
    results = []
    for table in tables:
        name = COMPILERS[table]
        log("\n== %s (%s table) ==" % (name, table))
        exe = executable(args.bin, table)
        if exe is None:
            log("not built: %s" % os.path.join(args.bin, name))
            results.append((table, None))
            continue
        why = work.room_for(table, size, args.seed)
        if why:
            log("skipped: " + why)
            results.append((table, None))
            continue
        src = work.source(table, size, args.seed, log)
        old_exe = executable(args.baseline, table) if args.baseline else None
        b = Bench(exe, table, src, work, PIPE if args.pipe else "/dev/null", old_exe)
        b.fresh = args.fresh
        problem, first, rec_size = b.check()
        log("check run  %s, record file %.1f MB, %.3f s"
            % ("Didn't fail" if problem is None else "PROBLEM: " + problem,
               mb(rec_size), first.seconds))
        b.copy()  # warms cat the way the check run warmed the compiler
        if old_exe:
            b.old_compiler()
        old = []
        load = OthersLoad()
        comp, cat = b.rounds(args.rounds, old)
        log("others     kept the processors busy for %s during the rounds" % others_text(load.share(comp + cat + old)))
        problems = run_problems(comp) + run_problems(old)
        r = report_block(table, b.size, comp, cat, args.rounds, b.compiler_peak())
        r["old_ratio"] = median(old) / median(cat) if old else None
        if old:
            log("baseline   %.3f s median, ratio %.2f (%s)" % (median(old), r["old_ratio"], old_exe))
        if problems:
            log("timed runs " + "; ".join(problems))
        r["verdict"] = problem is None and not problems
        results.append((table, r))
        work.drop_outputs()
        work.drop_source(src)
    return summary(results)


def report_block(table, size, comp, cat, rounds, exact=None):
    tc, tk = median(comp), median(cat)
    ratio = tc / tk if tk > 0 else math.inf
    peak = exact if exact is not None else max(r.maxrss for r in comp)
    floor = 0 if exact is not None else max(r.floor for r in comp)
    mem = peak / size
    rt = ratio_target(table)
    log("source     %d bytes (%.1f MB); %d rounds, compiler and cat interleaved"
        % (size, mb(size), rounds))
    log("                 median      min      max")
    for label, runs in (("compiler", comp), ("cat", cat)):
        s = [r.seconds for r in runs]
        log("%-12s %8.3f s %8.3f %8.3f" % (label, statistics.median(s), min(s), max(s)))
    log("ratio      %.2f compiler/cat    target <= %.1f    %s"
        % (ratio, rt, verdict(ratio <= rt)))
    log("throughput %.1f MB/s (cat %.1f MB/s)" % (mb(size) / tc, mb(size) / tk))
    log("peak RSS   %.1f MB = %.2fx source    target <= %.1fx    %s%s"
        % (mb(peak), mem, MEMORY_TARGET, verdict(mem <= MEMORY_TARGET),
           "    (one run under GNU time)" if exact is not None else ""))
    if peak <= floor * 1.05:
        log("           (an upper bound: at most the benchmark's own %s; use a larger size)"
            % ("%.1f MB" % mb(floor) if floor < math.inf else "peak, which could not be reset"))
    return {"ratio": ratio, "ratio_ok": ratio <= rt, "mem": mem,
            "mem_ok": mem <= MEMORY_TARGET, "mbps": mb(size) / tc}


def summary(results):
    log("\n%-10s %7s %7s %5s  %8s %7s %5s  %8s  %s"
        % ("table", "ratio", "target", "", "peak RSS", "target", "", "MB/s", "verdict"))
    summary.last = results
    all_ok = True
    for table, r in results:
        if r is None:
            log("%-10s  not run" % table)
            all_ok = False
            continue
        ok = r["ratio_ok"] and r["mem_ok"] and r["verdict"]
        all_ok &= ok
        log("%-10s %7.2f %7s %5s  %7.2fx %7s %5s  %8.1f  %s%s"
            % (table, r["ratio"], "<=%.1f" % ratio_target(table), verdict(r["ratio_ok"]),
               r["mem"], "<=%.1fx" % MEMORY_TARGET, verdict(r["mem_ok"]), r["mbps"],
               "Didn't fail" if r["verdict"] else "PROBLEM",
               "" if r.get("old_ratio") is None else "  (baseline %.2f)" % r["old_ratio"]))
    return all_ok


def parse_cpus(text):
    """A processor set: "all", or numbers and ranges such as 0-1,4."""
    if text == "all":
        return list(PROCESSORS_AT_START)
    out = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out.update(range(int(lo), int(hi or lo) + 1))
    return sorted(out)


def bench_on_processor_sets(args, work, tables):
    """The default benchmark once per processor set (every process it starts
    pinned to the set), then one table of the ratios: before and after, when
    a baseline is given."""
    everything = sorted(os.sched_getaffinity(0))
    columns, all_ok = [], True
    try:
        for cpu_set in args.cpus:
            log("\n######## %s" % pin(cpu_set))
            all_ok &= bench_default(args, work, tables)
            columns.append((len(os.sched_getaffinity(0)), dict(summary.last)))
    finally:
        os.sched_setaffinity(0, everything)
    log("\nratio to cat%s" % (", baseline -> now" if args.baseline else ""))
    log("%-10s" % "table" + "".join("%18s" % ("%d processor%s" % (n, "" if n == 1 else "s"))
                                     for n, _ in columns))
    for table in tables:
        cells = []
        for _, results in columns:
            r = results.get(table)
            if r is None:
                cells.append("%18s" % "not run")
            elif r.get("old_ratio") is not None:
                cells.append("%18s" % ("%.2f -> %.2f" % (r["old_ratio"], r["ratio"])))
            else:
                cells.append("%18.2f" % r["ratio"])
        log("%-10s" % table + "".join(cells))
    return all_ok


def bench_scaling(args, work, tables):
    all_ok = True
    for table in tables:
        name = COMPILERS[table]
        log("\n== %s (%s table): scaling ==" % (name, table))
        exe = executable(args.bin, table)
        if exe is None:
            log("not built: %s" % os.path.join(args.bin, name))
            all_ok = False
            continue
        startup = startup_seconds(exe, table, work)
        rows = []
        for size_mb in sorted(args.sizes):
            size = int(size_mb * MIB)
            why = work.room_for(table, size, args.seed)
            if why:
                log("%g MB skipped: %s" % (size_mb, why))
                continue
            src = work.source(table, size, args.seed, log)
            b = Bench(exe, table, src, work)
            problem, _, _ = b.check()
            if problem:
                log("%g MB check run: PROBLEM: %s" % (size_mb, problem))
                all_ok = False
            b.copy()
            # Small sizes get more rounds: their times are short and noisier.
            n = max(args.rounds, min(51, int(math.ceil(200 / size_mb))))
            comp, cat = b.rounds(n)
            for p in run_problems(comp):
                log("%g MB timed runs: %s" % (size_mb, p))
                all_ok = False
            tc, tk = median(comp), median(cat)
            peak = b.compiler_peak()
            at_floor = peak is None and max(r.maxrss for r in comp) <= max(r.floor for r in comp) * 1.05
            if peak is None:
                peak = max(r.maxrss for r in comp)
            rows.append((size_mb, b.size, n, tc, tk, peak, at_floor))
            work.drop_outputs()
            work.drop_source(src)
        if not rows:
            all_ok = False
            continue
        log("startup %.2f ms (compiler on a table that holds only the sentinel)"
            % (1000 * startup))
        log("%9s %6s %10s %9s %9s %9s %7s %9s"
            % ("size MB", "rounds", "compiler s", "ms/MB", "net ms/MB", "cat ms/MB", "ratio",
               "peak RSS"))
        per_mb = []
        cat_per_mb = []
        for size_mb, size, n, tc, tk, peak, at_floor in rows:
            judged = size_mb >= SCALING_JUDGED_FROM
            if judged:
                per_mb.append(tc / mb(size))
                cat_per_mb.append(tk / mb(size))
            log("%9g %6d %10.4f %9.3f %9.3f %9.3f %7.2f %9s%s"
                % (size_mb, n, tc, 1000 * tc / mb(size), 1000 * (tc - startup) / mb(size),
                   1000 * tk / mb(size), tc / tk,
                   ("<=%.2fx" if at_floor else "%.2fx") % (peak / size),
                   "" if judged else "  (not judged)"))
        log("(net: less the startup; <= marks a peak at the benchmark's own RSS, an upper bound)")
        if len(per_mb) < 2:
            all_ok = False
            log("time per MB growth: fewer than two sizes of %d MB or more ran    FAIL" % SCALING_JUDGED_FROM)
            continue
        # per_mb and cat_per_mb follow the sizes in the order they ran, smallest first.
        growth = per_mb[-1] / per_mb[0]
        cat_growth = cat_per_mb[-1] / cat_per_mb[0]
        # Growth is judged against cat on the same files: what the machine's noise and the page
        # cache do to cat, they do to the compiler too.
        target = max(1.0, cat_growth) * GROWTH_TARGET
        ok = growth <= target
        all_ok &= ok
        log("time per MB, largest size / smallest from %d MB: %.2f (cat's %.2f; spread max/min %.2f)"
            "    target <= %.2f    %s"
            % (SCALING_JUDGED_FROM, growth, cat_growth, max(per_mb) / min(per_mb), target, verdict(ok)))
    return all_ok


def startup_seconds(exe, table, work):
    """Median time of the compiler on a table that holds only the sentinel."""
    src = work.output("empty-%s.src" % table)
    with open(src, "w") as f:
        f.write(SENTINEL_LINE)
    rec = work.output("empty-%s.dat" % table)
    times = [spawn([exe, src, rec], "/dev/null").seconds for _ in range(21)]
    return statistics.median(times)


def bench_small(args, work, tables):
    all_ok = True
    log("\n%-10s %6s %14s %14s %7s %9s  %s"
        % ("table", "runs", "compiler us", "cat us", "ratio", "target", ""))
    for table in tables:
        exe = executable(args.bin, table)
        if exe is None:
            log("%-10s not built: %s" % (table, os.path.join(args.bin, COMPILERS[table])))
            all_ok = False
            continue
        src = work.source(table, SMALL_SIZE, args.seed, lambda _msg: None)
        b = Bench(exe, table, src, work)
        problem, _, _ = b.check()
        for _ in range(5):  # warm both before timing
            b.compiler()
            b.copy()
        comp, cat = b.rounds(args.runs)
        tc, tk = median(comp), median(cat)
        ok = tc <= tk and problem is None and not run_problems(comp)
        all_ok &= ok
        log("%-10s %6d %14.1f %14.1f %7.2f %9s  %s"
            % (table, args.runs, tc * 1e6, tk * 1e6, tc / tk, "<= cat", verdict(tc <= tk)))
        if problem:
            log("%-10s check run: PROBLEM: %s" % ("", problem))
        for p in run_problems(comp):
            log("%-10s timed runs: %s" % ("", p))
        work.drop_outputs()
        work.drop_source(src)
    return all_ok


def bench_check(args, work, tables):
    """xaledit check of each table beside its compiler on the same file, the
    two interleaved: time and peak memory as ratios to the compiler's."""
    checker = os.path.join(args.bin, "xaledit")
    if not os.access(checker, os.X_OK):
        log("not built: %s" % checker)
        return False
    size = int(args.size_mb * MIB)
    all_ok, bounded = True, []
    log("\n%-10s %11s %10s %7s %9s  %9s %9s %7s %9s  %s"
        % ("table", "compiler s", "check s", "ratio", "target", "comp RSS", "check RSS", "ratio",
           "target", ""))
    for table in tables:
        exe = executable(args.bin, table)
        why = work.room_for(table, size, args.seed) if exe else "not built"
        if why:
            log("%-10s skipped: %s" % (table, why))
            all_ok = False
            continue
        src = work.source(table, size, args.seed, lambda _msg: None)
        b = Bench(exe, table, src, work)
        errors = work.output("check-%s.err" % table)
        argv = [checker, "check", "--kind", table, src]
        first = spawn(argv, "/dev/null", errors)
        problem = first.problem() or check_error(errors)
        # Untimed, as in every other mode: the timed compiles then write over the
        # record file as a rebuild does, where the first would otherwise write a new one.
        compiled, _, _ = b.check()
        problem = problem or (compiled and "the compiler: " + compiled)
        comp, chk = [], []
        load = OthersLoad()
        for i in range(args.rounds):
            pair = [lambda: comp.append(b.compiler()), lambda: chk.append(spawn(argv, "/dev/null", errors))]
            for run in (pair if i % 2 == 0 else pair[::-1]):
                run()
        others = load.share(comp + chk)
        problems = run_problems(comp) + run_problems(chk)
        tc, tk = median(comp), median(chk)
        ratio = tk / tc if tc > 0 else math.inf
        pc, pk = b.compiler_peak(), exact_peak(argv, "/dev/null", errors)
        exact = pc is not None and pk is not None
        if not exact:
            # Both timed peaks are at least the benchmark's own memory: a ratio of them says little.
            pc, pk = max(r.maxrss for r in comp), max(r.maxrss for r in chk)
            bounded.append(table)
        mem = pk / pc if pc > 0 else math.inf
        ok = problem is None and not problems and ratio <= CHECK_RATIO_TARGET and mem <= CHECK_MEMORY_TARGET
        all_ok &= ok
        mark = "" if exact else "<="
        log("%-10s %11.3f %10.3f %7.2f %9s  %9s %9s %7.2f %9s  %s"
            % (table, tc, tk, ratio, "<=%.1f" % CHECK_RATIO_TARGET, "%s%.1fM" % (mark, mb(pc)),
               "%s%.1fM" % (mark, mb(pk)), mem, "<=%.1f" % CHECK_MEMORY_TARGET, verdict(ok)))
        log("%-10s compiler %s, check %s; others kept the processors busy for %s"
            % ("", spread(comp), spread(chk), others_text(others)))
        for p in ([problem] if problem else []) + problems:
            log("%-10s PROBLEM: %s" % ("", p))
        work.drop_outputs()
        work.drop_source(src)
    if bounded:
        log("(<=: at most the benchmark's own peak, about %.0f MB; GNU time, %s, measures the exact one)"
            % (mb(own_rss()), GNU_TIME))
    return all_ok


def spread(runs):
    """The fastest and slowest of the runs, in seconds."""
    s = [r.seconds for r in runs]
    return "%.3f-%.3f s" % (min(s), max(s))


def processor_set_text(cpus):
    """The processors as ranges ("0-1,4"), with their count."""
    ranges, cpus = [], sorted(cpus)
    for cpu in cpus:
        if ranges and ranges[-1][1] == cpu - 1:
            ranges[-1][1] = cpu
        else:
            ranges.append([cpu, cpu])
    text = ",".join("%d" % a if a == b else "%d-%d" % (a, b) for a, b in ranges)
    return "%s (%d processor%s)" % (text, len(cpus), "" if len(cpus) == 1 else "s")


def cpu_quota():
    """Whole processors' worth of time that a CPU quota of this process's
    control group (or of a group above it) allows, as the compilers count
    it; None when no quota is set or none can be read."""
    try:
        with open("/proc/self/cgroup") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    limits = []
    for line in lines:
        ident, _, rest = line.partition(":")
        controllers, _, group = rest.partition(":")
        if ident == "0" and controllers == "":
            root, files = "/sys/fs/cgroup", ("cpu.max",)
        elif "cpu" in controllers.split(","):
            root, files = "/sys/fs/cgroup/cpu", ("cpu.cfs_quota_us", "cpu.cfs_period_us")
        else:
            continue
        parts = [p for p in group.split("/") if p]
        for depth in range(len(parts), -1, -1):
            folder = os.path.join(root, *parts[:depth])
            try:
                texts = [open(os.path.join(folder, name)).read().split() for name in files]
            except OSError:
                continue
            words = texts[0] if len(texts) == 1 else [texts[0][0], texts[1][0]]
            if len(words) == 2 and words[0].isdigit() and words[1].isdigit() and int(words[1]) > 0:
                limits.append(-(-int(words[0]) // int(words[1])))
    return min(limits) if limits else None


def processors_really(asked=None):
    """The processor set this process (and every process it starts) really
    has, with any CPU quota; `asked` is the set that was asked for."""
    have = sorted(os.sched_getaffinity(0))
    text = processor_set_text(have)
    quota = cpu_quota()
    if quota is not None and quota < len(have):
        text += ", a CPU quota of %d processor%s' time" % (quota, "" if quota == 1 else "s")
    if asked is not None and sorted(asked) != have:
        text += "; asked for %s" % processor_set_text(asked)
    return text


def pin(cpu_set):
    """Pins this process, and so every process it starts, to a --cpus set;
    the set it really has, as a text."""
    asked = parse_cpus(cpu_set)
    os.sched_setaffinity(0, asked)
    return processors_really(asked)


def on_processor_sets(args, work, tables, what, bench):
    """bench on each processor set of --cpus (every process it starts runs
    on it), or on the processors this run has."""
    ok, everything = True, sorted(os.sched_getaffinity(0))
    try:
        for cpu_set in args.cpus or [None]:
            text = pin(cpu_set) if cpu_set is not None else processors_really()
            log("\n######## %s on %s" % (what, text))
            ok &= bench(args, work, tables)
    finally:
        os.sched_setaffinity(0, everything)
    return ok


# A run whose CPU time is less than this many times its wall time had about
# one processor's worth: its threads took turns rather than ran side by side.
ONE_PROCESSOR_AT_MOST = 1.25


def spread_line(label, runs):
    """Quartiles of the runs' wall times, and how many used about one processor."""
    s = sorted(r.seconds for r in runs)
    q = [s[min(len(s) - 1, int(f * len(s)))] for f in (0.25, 0.5, 0.75)]
    one = [r for r in runs if r.cpu < ONE_PROCESSOR_AT_MOST * r.seconds]
    side = [r for r in runs if r.cpu >= ONE_PROCESSOR_AT_MOST * r.seconds]
    text = "%-10s fastest %.3f, quartiles %.3f %.3f %.3f, slowest %.3f s; %d of %d on about one processor" % (
        label, s[0], q[0], q[1], q[2], s[-1], len(one), len(runs))
    if one and side:
        text += " (median %.3f s, the others %.3f s)" % (median(one), median(side))
    return text


def bench_spread(args, work, tables):
    """--spread runs of each compiler in a row (and of the baseline's, in
    turn): how its wall time spreads, and how many runs had the time of
    about one processor, CPU time over wall time, whatever the processors
    the run may use."""
    size = int(args.size_mb * MIB)
    all_ok = True
    for table in tables:
        exe = executable(args.bin, table)
        why = work.room_for(table, size, args.seed) if exe else "not built"
        if why:
            log("%-10s skipped: %s" % (table, why))
            all_ok = False
            continue
        src = work.source(table, size, args.seed, lambda _msg: None)
        old_exe = executable(args.baseline, table) if args.baseline else None
        b = Bench(exe, table, src, work, "/dev/null", old_exe)
        problem, _, _ = b.check()
        load = OthersLoad()
        comp, old = [], []
        for i in range(args.spread):
            steps = [lambda: comp.append(b.compiler())] + ([lambda: old.append(b.old_compiler())] if old_exe else [])
            for step in steps if i % 2 == 0 else steps[::-1]:
                step()
        log("%-10s %d runs of %s; others kept the processors busy for %s"
            % (table, args.spread, COMPILERS[table], others_text(load.share(comp + old))))
        if old:
            log("  " + spread_line("baseline", old))
        log("  " + spread_line("compiler", comp))
        for p in ([problem] if problem else []) + run_problems(comp) + run_problems(old):
            log("  PROBLEM: %s" % p)
            all_ok = False
        work.drop_outputs()
        work.drop_source(src)
    return all_ok


def check_error(errors_path):
    """None when the check's diagnostics hold no error: a generated table
    compiles, so only warnings and notes may be said about it."""
    with open(errors_path, "rb") as f:
        for line in f:
            if b": error: " in line:
                return "it reported an error: %r" % line[:300]
    return None


def parse_tables(values):
    if not values:
        return list(ORDER)
    out = []
    for v in values:
        for t in v.split(","):
            t = t.strip().lower()
            if t not in COMPILERS:
                raise argparse.ArgumentTypeError(
                    "unknown table %r (choose from %s)" % (t, ", ".join(ORDER)))
            if t not in out:
                out.append(t)
    return out


def main(argv=None):
    p = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="Exit status: 0 when every target is met, 1 otherwise, 2 on a usage error.")
    p.add_argument("--table", action="append", metavar="T[,T...]",
                   help="compilers to run, by table: %s (default all)" % ", ".join(ORDER))
    p.add_argument("--size-mb", type=float, default=100.0,
                   help="source size in MB of 2^20 bytes (default 100)")
    p.add_argument("--rounds", type=int, default=5, help="timed rounds, at least 5 advised "
                   "(default 5)")
    p.add_argument("--seed", type=int, default=1, help="generator seed (default 1)")
    p.add_argument("--bin", default=DEFAULT_BIN,
                   help="folder of the executables (default %s)" % DEFAULT_BIN)
    p.add_argument("--workdir", help="work folder (default a folder in /dev/shm, else in "
                   "the temp folder)")
    p.add_argument("--keep", action="store_true",
                   help="leave the work folder and its sources for the next run")
    p.add_argument("--scaling", action="store_true",
                   help="time per MB at several sizes (see --sizes)")
    p.add_argument("--sizes", default=",".join(str(s) for s in SCALING_SIZES),
                   help="sizes in MB for --scaling (default %(default)s)")
    p.add_argument("--small", action="store_true",
                   help="a 1 KB table: compiler against cat, median of --runs runs")
    p.add_argument("--runs", type=int, default=200, help="runs for --small (default 200)")
    p.add_argument("--clean", action="store_true",
                   help="generate clean tables: each identifier once and in its class, no tab in a text")
    p.add_argument("--check", action="store_true",
                   help="xaledit check of each table against its compiler: time within %.0fx, "
                   "peak memory no more than the compiler's" % CHECK_RATIO_TARGET)
    p.add_argument("--spread", type=int, metavar="N",
                   help="N runs of each compiler in a row on each --cpus set: the spread of its "
                   "wall time, and how many runs had about one processor's time")
    p.add_argument("--baseline", metavar="DIR",
                   help="folder of older executables, timed in the same rounds: before and after")
    p.add_argument("--cpus", action="append", metavar="SET",
                   help="run the benchmark pinned to these processors (all, 0, 0-1, ...); "
                   "repeat for a table of ratios per processor count")
    p.add_argument("--pipe", action="store_true",
                   help="the compilers' standard output to a pipe read by `cat > /dev/null` "
                   "instead of the null device (the character echo's real cost)")
    p.add_argument("--fresh", action="store_true",
                   help="remove the record file (and cat's copy) before each run: a first build "
                   "instead of a rebuild over the old file")
    args = p.parse_args(argv)
    try:
        tables = parse_tables(args.table)
        args.sizes = [float(s) for s in args.sizes.split(",") if s.strip()]
    except (argparse.ArgumentTypeError, ValueError) as e:
        p.error(str(e))
    if args.rounds < 1 or args.runs < 1 or args.size_mb <= 0 or not args.sizes \
            or min(args.sizes) <= 0 or (args.spread is not None and args.spread < 1):
        p.error("rounds, runs and sizes must be positive")
    args.bin = os.path.abspath(args.bin)
    if args.baseline:
        args.baseline = os.path.abspath(args.baseline)
    try:
        for cpu_set in args.cpus or []:
            if not parse_cpus(cpu_set):
                raise ValueError(cpu_set)
    except ValueError:
        p.error("--cpus takes all, or processor numbers and ranges such as 0-1")

    work = Work(args.workdir, args.keep, args.clean)
    load = os.getloadavg() if hasattr(os, "getloadavg") else (0, 0, 0)
    exact_peak.timer = gnu_time()
    log("XalEdit benchmark: bin %s, work %s, load %.2f %.2f %.2f"
        % (args.bin, work.folder, *load))
    log("processors: %s of the machine's %d; peak memory %s"
        % (processors_really(), os.cpu_count() or 0,
           "from one run of each program under GNU time" if exact_peak.timer
           else "from the timed runs (an upper bound below the benchmark's own, as GNU time is not installed)"))
    ok = True
    try:
        if not args.scaling and not args.small and not args.check and not args.spread:
            ok &= bench_on_processor_sets(args, work, tables) if args.cpus \
                else bench_default(args, work, tables)
        if args.check:
            ok &= on_processor_sets(args, work, tables, "check", bench_check)
        if args.spread:
            ok &= on_processor_sets(args, work, tables, "%d runs in a row" % args.spread, bench_spread)
        if args.scaling:
            ok &= bench_scaling(args, work, tables)
        if args.small:
            ok &= bench_small(args, work, tables)
    except KeyboardInterrupt:
        log("interrupted")
        ok = False
    finally:
        work.cleanup()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
