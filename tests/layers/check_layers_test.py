#!/usr/bin/env python3
"""Tests of tools/check_layers.py on small trees: each fault it must find, and
a tree on its links that it must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# core at the bottom, tools/table on it, tools/app on both and on lib/src, a C
# library whose public headers lie in lib/include and are included as <xal/...>.
LAYERS = ("core: \ntools/table: core\nlib/src: \nheaders lib/include: lib/src\n"
          "tools/app: tools/table lib/src\n")
BASE = {
    "core/core.h": "#pragma once\n#include <cstdint>\n",
    "tools/table/table.h": '#include "core/core.h"\n',
    "tools/app/app.cc": '#include "tools/app/app.h"\n#include "tools/table/table.h"\n#include "core/core.h"\n'
                        "#include <xal/game.h>\n",
    "tools/app/app.h": '#include "generated/version.h"\n',
    "lib/include/xal/game.h": "#include <stddef.h>\n#include <xal/inner.h>\n",
    "lib/include/xal/inner.h": "#include <stdint.h>\n",
    "lib/src/game.c": '#include "xal/game.h"\n#include "scan.h"\n',
    "lib/src/scan.h": "#include <xal/inner.h>\n",
    # a test folder is no layer: its includes reach what they test
    "lib/tests/game_test.cc": '#include "tools/app/app.h"\n#include "tests/helper.h"\n',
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
    ("a library's public header, included as <xal/...>, by a layer that does not link it",
     {"tools/table/table.h": '#include "core/core.h"\n#include <xal/game.h>\n'}, LAYERS,
     "tools/table/table.h:2: includes xal/game.h, but tools/table does not link lib/src"),
    ("the same header included in quotes",
     {"core/core.h": '#include "xal/inner.h"\n'}, LAYERS,
     "core/core.h:1: includes xal/inner.h, but core does not link lib/src"),
    ("a C source of the library that reaches up",
     {"lib/src/game.c": '#include "xal/game.h"\n#include "tools/table/table.h"\n'}, LAYERS,
     "lib/src/game.c:2: includes tools/table/table.h, but lib/src does not link tools/table"),
    ("a header folder that no library claims",
     {}, LAYERS.replace("headers lib/include: lib/src\n", ""),
     "lib/include/xal/game.h: its folder lib/include/xal belongs to no library"),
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
