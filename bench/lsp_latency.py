#!/usr/bin/env python3
"""Latency of the language server: how long `xaledit lsp` takes to answer a
change to a 10,000-line talk table with its diagnostics.

    python3 bench/lsp_latency.py [--xaledit build/release/bin/xaledit] [--lines 10000] [--changes 50]

The table lies in a folder with the example game's other tables, so every
change is checked together with them, references across tables included.
Each change is one line typed over (as an editor sends it: an incremental
edit), every second one a mistake and the next its mend; the time is from
sending the change to the diagnostics of that version arriving. Prints the
median, the 90th percentile and the worst, in milliseconds. Not a test: CI
does not run it.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def talk_table(lines):
    topics = ["HELLO", "GOODBYE", "ANSQUERY", "GENINSULT", "CLUESLOCATION"]
    people = ["ALAQUA", "AMALIYA", "ANOKI", "COMAN", "FIALA", "SHEROESHA"]
    rows = []
    for n in range(lines):
        rows.append("%s\t%d\t%s\t0\tLine %d of the talk: the inspector asks about the evening once more."
                    % (topics[n % len(topics)], n // len(topics) + 1, people[n % len(people)], n))
    return "\n".join(rows) + "\nEND OF FILE\t"


class Server:
    def __init__(self, program):
        self.process = subprocess.Popen([program, "lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def receive(self):
        header = b""
        while not header.endswith(b"\r\n\r\n"):
            byte = self.process.stdout.read(1)
            if not byte:
                raise RuntimeError("the server ended")
            header += byte
        length = int(header.split(b"Content-Length:")[1].split(b"\r\n")[0])
        return json.loads(self.process.stdout.read(length))

    def diagnostics_of(self, uri, version):
        while True:
            message = self.receive()
            params = message.get("params", {})
            if message.get("method") == "textDocument/publishDiagnostics" and params.get("uri") == uri \
                    and params.get("version") == version:
                return params["diagnostics"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--xaledit", default=os.path.join(ROOT, "build", "release", "bin", "xaledit"))
    parser.add_argument("--lines", type=int, default=10000)
    parser.add_argument("--changes", type=int, default=50)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="xal-lsp-bench-")
    try:
        for name in ("characters.txt", "clues.txt", "commands.txt", "deaths.txt"):
            shutil.copy(os.path.join(ROOT, "examples", name), folder)
        path = os.path.join(folder, "talk.txt")
        text = talk_table(args.lines)
        with open(path, "w") as out:
            out.write(text)
        uri = "file://" + path
        server = Server(args.xaledit)
        server.send({"jsonrpc": "2.0", "id": 1, "method": "initialize",
                     "params": {"capabilities": {}, "rootUri": "file://" + folder}})
        server.receive()
        server.send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
        started = time.perf_counter()
        server.send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
                     "params": {"textDocument": {"uri": uri, "languageId": "xal-talk", "version": 1, "text": text}}})
        server.diagnostics_of(uri, 1)
        opened = (time.perf_counter() - started) * 1000
        lines = text.split("\n")
        times = []
        for change in range(args.changes):
            version = change + 2
            # A mistake typed into a line (a misspelt topic), then the line mended again.
            line = (change // 2 * 197) % args.lines
            mistake = change % 2 == 0
            before = lines[line].replace("\t", "X\t", 1) if not mistake else lines[line]
            after = lines[line].replace("\t", "X\t", 1) if mistake else lines[line]
            edit = {"range": {"start": {"line": line, "character": 0}, "end": {"line": line, "character": len(before)}},
                    "text": after}
            started = time.perf_counter()
            server.send({"jsonrpc": "2.0", "method": "textDocument/didChange",
                         "params": {"textDocument": {"uri": uri, "version": version}, "contentChanges": [edit]}})
            found = server.diagnostics_of(uri, version)
            times.append((time.perf_counter() - started) * 1000)
            if mistake != bool(found):
                raise RuntimeError("line %d: %d diagnostics after %s" % (line + 1, len(found), "the mistake" if mistake else "the mend"))
        server.send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
        server.receive()
        server.send({"jsonrpc": "2.0", "method": "exit"})
        server.process.wait(timeout=10)
        times.sort()
        print("table: %d lines, %d bytes; opened and checked in %.1f ms" % (args.lines, len(text), opened))
        print("change to diagnostics over %d changes: median %.1f ms, 90th percentile %.1f ms, worst %.1f ms"
              % (len(times), statistics.median(times), times[int(len(times) * 0.9) - 1], times[-1]))
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
