#!/usr/bin/env python3
"""Latency of the language server: how long `xaledit lsp` takes from a change
to the diagnostics it brings, and how opening many documents grows.

    python3 bench/lsp_latency.py [--xaledit build/release/bin/xaledit] [--lines 10000] [--changes 50]
                                 [--cases talk,five,rename,large,many] [--many 100,200,400,800,1600]

Cases (each in a fresh folder, the tables clean: nothing to say until a change):
  talk    a --lines talk table beside the example game's other tables; one line
          typed over, every second change a mistake and the next its mend; the
          time from sending the change to the diagnostics of that version.
  five    five --lines tables of one game (characters, talk, clues, commands,
          deaths), all open; the same changes to talk.txt.
  rename  the same five open; a character renamed in characters.txt (and
          renamed back): the time until talk.txt shows (and loses) the
          unknown-reference warnings that the rename brings.
  large   the talk case on a table of ten times --lines.
  many    N talk documents opened in one folder, for each N of --many: the
          time until each has its diagnostics, and the bytes sent.
Prints the median, the 90th percentile and the worst, in milliseconds. Not a
test: CI does not run it.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

KIND_CHARACTER = 0x08000000
KIND_COMMAND = 0x40000000
TOPICS = ["HELLO", "GOODBYE", "ANSQUERY", "GENINSULT", "CLUESLOCATION"]
PEOPLE = ["ALAQUA", "AMALIYA", "ANOKI", "COMAN", "FIALA", "SHEROESHA"]
PROSE = "the inspector asks about the evening once more, and the answer is the same as before"


def talk_table(lines, characters=0):
    """Talk lines; with `characters`, each line's reference is one of the
    numbered characters of characters_table(characters)."""
    rows = []
    for n in range(lines):
        who = str(KIND_CHARACTER + 1 + n % characters) if characters else PEOPLE[n % len(PEOPLE)]
        rows.append("%s\t%d\t%s\t0\tLine %d of the talk: %s." % (TOPICS[n % len(TOPICS)], n // len(TOPICS) + 1, who, n, PROSE))
    return "\n".join(rows) + "\nEND OF FILE\t"


def characters_table(lines):
    rows = ["%d\tPerson %d\tA guest of the house, %s.\t67108865,67108867," % (KIND_CHARACTER + 1 + n, n, PROSE)
            for n in range(lines)]
    return "\n".join(rows) + "\nEND OF FILE\t"


def clues_table(lines, characters):
    rows = ["PERPITEM\t%d\t%d,\tClue %d: %s." % (n + 1, KIND_CHARACTER + 1 + n % characters, n, PROSE)
            for n in range(lines)]
    return "\n".join(rows) + "\nEND OF FILE\t"


def commands_table(lines):
    rows = ["%d\tCommand %d: %s." % (KIND_COMMAND + 1 + n, n, PROSE) for n in range(lines)]
    return "\n".join(rows) + "\nEND OF FILE\t"


def deaths_table(lines):
    rows = ["%d\tDeath %d: %s." % (n + 1, n, PROSE) for n in range(lines)]
    return "\n".join(rows) + "\nEND OF FILE\t"


class Server:
    """A client: a thread reads every message and notes when it came."""

    def __init__(self, program):
        self.process = subprocess.Popen([program, "lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.condition = threading.Condition()
        self.messages = []  # (arrival time, message)
        self.received = 0  # bytes
        threading.Thread(target=self.read_all, daemon=True).start()

    def read_all(self):
        out = self.process.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                byte = out.read(1)
                if not byte:
                    with self.condition:
                        self.messages.append((time.perf_counter(), None))
                        self.condition.notify_all()
                    return
                header += byte
            length = int(header.split(b"Content-Length:")[1].split(b"\r\n")[0])
            body = out.read(length)
            with self.condition:
                self.received += len(header) + len(body)
                self.messages.append((time.perf_counter(), json.loads(body)))
                self.condition.notify_all()

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def wait_for(self, test, since=0, timeout=120):
        """The index and arrival time of the first message from `since` on that passes `test`."""
        deadline = time.perf_counter() + timeout
        with self.condition:
            at = since
            while True:
                while at < len(self.messages):
                    when, message = self.messages[at]
                    if message is None:
                        raise RuntimeError("the server ended")
                    if test(message):
                        return at, when
                    at += 1
                if not self.condition.wait(timeout=max(0.0, deadline - time.perf_counter())):
                    raise RuntimeError("no answer within %d s" % timeout)

    def mark(self):
        with self.condition:
            return len(self.messages)

    def start(self, folder):
        self.send({"jsonrpc": "2.0", "id": 1, "method": "initialize",
                   "params": {"capabilities": {}, "rootUri": "file://" + folder,
                              "workspaceFolders": [{"uri": "file://" + folder, "name": "game"}]}})
        self.wait_for(lambda m: m.get("id") == 1)
        self.send({"jsonrpc": "2.0", "method": "initialized", "params": {}})

    def stop(self):
        since = self.mark()
        self.send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
        self.wait_for(lambda m: m.get("id") == 2, since)
        self.send({"jsonrpc": "2.0", "method": "exit"})
        self.process.wait(timeout=10)

    def open(self, path, text, language):
        self.send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
                   "params": {"textDocument": {"uri": "file://" + path, "languageId": language, "version": 1,
                                               "text": text}}})

    def change(self, uri, version, line, old, new):
        edit = {"range": {"start": {"line": line, "character": 0}, "end": {"line": line, "character": len(old)}},
                "text": new}
        self.send({"jsonrpc": "2.0", "method": "textDocument/didChange",
                   "params": {"textDocument": {"uri": uri, "version": version}, "contentChanges": [edit]}})


def published(uri, version=None, test=None):
    def matches(message):
        params = message.get("params", {})
        return message.get("method") == "textDocument/publishDiagnostics" and params.get("uri") == uri and \
            (version is None or params.get("version") == version) and (test is None or test(params["diagnostics"]))
    return matches


def summary(name, times):
    times = sorted(times)
    print("%-7s median %7.1f ms, 90th percentile %7.1f ms, worst %7.1f ms (%d changes)"
          % (name, statistics.median(times), times[max(0, int(len(times) * 0.9) - 1)], times[-1], len(times)))


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        out.write(text)
    return path


def typed_changes(server, uri, text, lines, changes, first_version):
    """Mistakes typed into lines of a talk table and mended again; the times in ms."""
    rows = text.split("\n")
    times = []
    for change in range(changes):
        version = first_version + change
        line = (change // 2 * 197) % lines
        mistake = change % 2 == 0
        typo = rows[line].replace("\t", "X\t", 1)
        before, after = (rows[line], typo) if mistake else (typo, rows[line])
        since = server.mark()
        started = time.perf_counter()
        server.change(uri, version, line, before, after)
        at, when = server.wait_for(published(uri, version), since)
        times.append((when - started) * 1000)
        found = server.messages[at][1]["params"]["diagnostics"]
        if mistake != bool(found):
            raise RuntimeError("line %d: %d diagnostics after %s" % (line + 1, len(found), "the mistake" if mistake else "the mend"))
    return times


def talk_case(args, folder, lines, name):
    for table in ("characters.txt", "clues.txt", "commands.txt", "deaths.txt"):
        shutil.copy(os.path.join(ROOT, "examples", table), folder)
    text = talk_table(lines)
    path = write(folder, "talk.txt", text)
    server = Server(args.xaledit)
    server.start(folder)
    started = time.perf_counter()
    server.open(path, text, "xal-talk")
    _, when = server.wait_for(published("file://" + path, 1))
    print("%-7s %d lines, %d bytes; opened and checked in %.1f ms" % (name, lines, len(text), (when - started) * 1000))
    summary(name, typed_changes(server, "file://" + path, text, lines, args.changes, 2))
    server.stop()


def five_tables(folder, lines):
    tables = {"characters.txt": (characters_table(lines), "xal-character"),
              "talk.txt": (talk_table(lines, lines), "xal-talk"),
              "clues.txt": (clues_table(lines, lines), "xal-clue"),
              "commands.txt": (commands_table(lines), "xal-command"),
              "deaths.txt": (deaths_table(lines), "xal-death")}
    for name, (text, _) in tables.items():
        write(folder, name, text)
    return tables


def open_five(args, folder):
    tables = five_tables(folder, args.lines)
    server = Server(args.xaledit)
    server.start(folder)
    started = time.perf_counter()
    for name, (text, language) in tables.items():
        server.open(os.path.join(folder, name), text, language)
    last = 0
    for name in tables:
        _, when = server.wait_for(published("file://" + os.path.join(folder, name), 1))
        last = max(last, when)
    return server, tables, (last - started) * 1000


def five_case(args, folder):
    server, tables, opened = open_five(args, folder)
    print("five    five tables of %d lines open, all checked in %.1f ms" % (args.lines, opened))
    uri = "file://" + os.path.join(folder, "talk.txt")
    summary("five", typed_changes(server, uri, tables["talk.txt"][0], args.lines, args.changes, 2))
    server.stop()


def rename_case(args, folder):
    server, tables, _ = open_five(args, folder)
    characters = "file://" + os.path.join(folder, "characters.txt")
    talk = "file://" + os.path.join(folder, "talk.txt")
    rows = tables["characters.txt"][0].split("\n")
    times = []
    for change in range(args.changes):
        line = (change // 2 * 197) % args.lines
        renamed = change % 2 == 0
        number = rows[line].split("\t")[0]
        other = str(int(number) + 0x100000)
        old, new = (number, other) if renamed else (other, number)
        since = server.mark()
        started = time.perf_counter()
        edit = {"range": {"start": {"line": line, "character": 0}, "end": {"line": line, "character": len(old)}},
                "text": new}
        server.send({"jsonrpc": "2.0", "method": "textDocument/didChange",
                     "params": {"textDocument": {"uri": characters, "version": change + 2}, "contentChanges": [edit]}})
        wanted = (lambda d: any(x.get("code") == "unknown-reference" for x in d)) if renamed else (lambda d: len(d) == 0)
        _, when = server.wait_for(published(talk, None, wanted), since)
        times.append((when - started) * 1000)
    summary("rename", times)
    server.stop()


def many_case(args, folder, count):
    text = talk_table(10)
    server = Server(args.xaledit)
    server.start(folder)
    before = server.received
    started = time.perf_counter()
    uris = []
    for n in range(count):
        path = os.path.join(folder, "talk-%04d.txt" % n)
        uris.append("file://" + path)
        server.open(path, text, "xal-talk")
    pending = set(uris)
    since = 0

    def arrived(message):
        params = message.get("params", {})
        if message.get("method") == "textDocument/publishDiagnostics":
            pending.discard(params.get("uri"))
        return not pending
    _, when = server.wait_for(arrived, since, timeout=600)
    elapsed = (when - started) * 1000
    sent = server.received - before
    server.stop()
    print("many    %5d documents opened in %8.1f ms (%.2f ms each), %.1f MB of notifications"
          % (count, elapsed, elapsed / count, sent / 1e6))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--xaledit", default=os.path.join(ROOT, "build", "release", "bin", "xaledit"))
    parser.add_argument("--lines", type=int, default=10000)
    parser.add_argument("--changes", type=int, default=50)
    parser.add_argument("--cases", default="talk,five,rename,large,many")
    parser.add_argument("--many", default="100,200,400,800,1600")
    args = parser.parse_args()
    for case in args.cases.split(","):
        counts = [int(n) for n in args.many.split(",")] if case == "many" else [0]
        for count in counts:
            folder = tempfile.mkdtemp(prefix="xal-lsp-bench-")
            try:
                if case == "talk":
                    talk_case(args, folder, args.lines, "talk")
                elif case == "large":
                    talk_case(args, folder, args.lines * 10, "large")
                elif case == "five":
                    five_case(args, folder)
                elif case == "rename":
                    rename_case(args, folder)
                elif case == "many":
                    many_case(args, folder, count)
                else:
                    parser.error("no such case: " + case)
            finally:
                shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
