#!/usr/bin/env python3
"""Tests of tools/check_layers.py on small trees: each fault it must find, and
a tree on its links that it must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# core at the bottom, tools/table on it, tools/app on both.
LAYERS = "core: \ntools/table: core\ntools/app: tools/table\n"
BASE = {
    "core/core.h": "#pragma once\n#include <cstdint>\n",
    "tools/table/table.h": '#include "core/core.h"\n',
    "tools/app/app.cc": '#include "tools/app/app.h"\n#include "tools/table/table.h"\n#include "core/core.h"\n',
    "tools/app/app.h": '#include "generated/version.h"\n',
}

CASES = [
    # (what, files added or replaced, layers, expected words, or None for a pass)
    ("a tree on its links passes, links through others included", {}, LAYERS, None),
    ("an include up to a layer above is a loop",
     {"core/core.h": '#include "tools/table/table.h"\n'}, LAYERS,
     "core/core.h:1: includes tools/table/table.h, but core lies below tools/table: a loop"),
    ("an include sideways to a layer not linked",
     {"tools/other/other.h": '#include "tools/table/table.h"\n'}, LAYERS + "tools/other: core\n",
     "tools/other/other.h:1: includes tools/table/table.h, but tools/other does not link tools/table"),
    ("links that loop",
     {}, LAYERS + "core: tools/app\n", "the layers link in a loop: core -> tools/app -> tools/table -> core"),
    ("a source folder of no library",
     {"tools/stray/stray.cc": '#include "core/core.h"\n'}, LAYERS,
     "tools/stray/stray.cc: its folder tools/stray belongs to no library"),
    ("an include of a file outside every library",
     {"tests/helper.h": "#pragma once\n", "core/core.h": '\n\n#include "tests/helper.h"\n'}, LAYERS,
     "core/core.h:3: includes tests/helper.h, which belongs to no library"),
]


def run(files, layers):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        with open(os.path.join(root, "layers.txt"), "w") as f:
            f.write(layers)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root, "--layers", os.path.join(root, "layers.txt")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for what, added, layers, expected in CASES:
            with self.subTest(what):
                status, out = run({**BASE, **added}, layers)
                if expected is None:
                    self.assertEqual(status, 0, out)
                    self.assertIn("no loop", out)
                else:
                    self.assertEqual(status, 1, out)
                    self.assertIn(expected, out.splitlines())


if __name__ == "__main__":
    unittest.main()
