#!/usr/bin/env python3
"""Tests of the table generator and its checker: generated tables are
well-formed, varied and reproducible, and the checker refuses what would make
a compiler fail or read a table other than the one meant."""

import contextlib
import io
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_tables as g  # noqa: E402

SIZE = 300 * 1024


def generated(table, seed, size=SIZE, clean=False):
    fd, path = tempfile.mkstemp(suffix=".src")
    os.close(fd)
    try:
        written, records = g.generate(table, size, seed, path, clean)
        with open(path, "rb") as f:
            data = f.read()
    finally:
        os.unlink(path)
    return data, written, records


# Independent record patterns (regular expressions, not the checker's reader),
# so that the two cross-check each other.
IDENT = rb"(\d+|[A-Za-z]+)"
RECORD = {
    "death": re.compile(rb"(\d+)\t([^\n]*)\n"),
    "command": re.compile(rb"(\d+|[A-Za-z]+)\t([^\n]*)\n"),
    "character": re.compile(rb"(\d+|[A-Za-z]+)\t([A-Za-z]+)\t([^\t]*)\t((?:[^,\t\n]+,)+)\n"),
    "talk": re.compile(rb"(\d+|[A-Za-z]+\t\d+)\t([^\t\n]+)\t([^\t\n]+)\t([^\n]*)\n"),
    "clue": re.compile(rb"(\d+|[A-Za-z]+\t\d+)\t((?:[^,\t\n]+,)+)\t([^\n]*)\n"),
}
TEXT_GROUP = {"death": 2, "command": 2, "character": 3, "talk": 4, "clue": 3}
LIST_GROUP = {"character": 4, "clue": 2}


def records_of(table, data):
    body = data[:-len(g.SENTINEL_LINE)]
    out, pos, rx = [], 0, RECORD[table]
    while pos < len(body):
        m = rx.match(body, pos)
        if m is None:
            raise AssertionError("no %s record at byte %d: %r" % (table, pos, body[pos:pos + 80]))
        out.append(m)
        pos = m.end()
    return out


class GeneratedTables(unittest.TestCase):
    def test_every_table_is_well_formed_for_several_seeds(self):
        for table in g.TABLES:
            for seed in (1, 2, 9):
                with self.subTest(table=table, seed=seed):
                    data, written, records = generated(table, seed)
                    self.assertEqual(len(data), written)
                    self.assertEqual(g.check_bytes(data, table), records)
                    self.assertTrue(data.endswith(b"\nEND OF FILE\t\n"))
                    self.assertEqual(len(records_of(table, data)), records)

    def test_clean_tables_hold_each_identifier_once_in_its_class_and_no_tab_in_a_text(self):
        for table in g.TABLES:
            with self.subTest(table=table):
                data, _, records = generated(table, 2, clean=True)
                self.assertEqual(g.check_bytes(data, table), records)
                found = records_of(table, data)
                ids = [int(m.group(1)) for m in found]
                self.assertEqual(ids, sorted(set(ids)))
                klass = g.TableWriter.CLEAN_CLASS[table]
                self.assertTrue(all(i & 0xFC000000 == klass for i in ids))
                self.assertFalse(any(b"\t" in m.group(TEXT_GROUP[table]) for m in found))
                if table in LIST_GROUP:
                    items = [int(x) for m in found for x in m.group(LIST_GROUP[table]).split(b",")[:-1]]
                    self.assertTrue(all(i & 0xFC000000 == g.KIND_ROOM for i in items))

    def test_size_is_met_within_one_record(self):
        for table in g.TABLES:
            for size in (SIZE, 1024):
                with self.subTest(table=table, size=size):
                    data, _, _ = generated(table, 5, size)
                    self.assertGreaterEqual(len(data), size)
                    self.assertLess(len(data), size + 1200)

    def test_tiny_size_still_gives_one_record(self):
        for table in g.TABLES:
            with self.subTest(table=table):
                data, _, records = generated(table, 1, 0)
                self.assertEqual(records, 1)
                self.assertEqual(g.check_bytes(data, table), 1)

    def test_same_seed_same_bytes_other_seed_other_bytes(self):
        for table in g.TABLES:
            with self.subTest(table=table):
                a = generated(table, 3, 20000)[0]
                self.assertEqual(a, generated(table, 3, 20000)[0])
                self.assertNotEqual(a, generated(table, 4, 20000)[0])

    def test_content_is_varied_like_a_designers_table(self):
        for table in g.TABLES:
            with self.subTest(table=table):
                data, _, _ = generated(table, 1)
                recs = records_of(table, data)
                texts = [m.group(TEXT_GROUP[table]) for m in recs]
                lengths = [len(t) for t in texts]
                self.assertTrue(20 <= min(lengths) <= 25, min(lengths))
                self.assertTrue(395 <= max(lengths) <= 400, max(lengths))
                self.assertTrue(any(b"," in t for t in texts))
                if table == "character":
                    self.assertTrue(any(b"\n" in t for t in texts))
                    names = [len(m.group(2)) for m in recs]
                    self.assertEqual((min(names), max(names)), (3, 12))
                else:
                    self.assertTrue(any(b"\t" in t for t in texts))
                if table in LIST_GROUP:
                    counts = {m.group(LIST_GROUP[table]).count(b",") for m in recs}
                    self.assertEqual(counts, {1, 2, 3, 4, 5})
                firsts = [m.group(1).split(b"\t")[0] for m in recs]
                words = [f for f in firsts if not f.isdigit()]
                if table == "death":
                    self.assertEqual(words, [])
                    continue
                # Keywords in upper, lower and mixed case, and numbers too.
                self.assertTrue(any(w.isupper() for w in words))
                self.assertTrue(any(w.islower() for w in words))
                self.assertTrue(any(not w.isupper() and not w.islower() for w in words))
                self.assertTrue(any(f.isdigit() for f in firsts))


OK_CASES = [
    ("death", b"END OF FILE\t", 0),
    ("death", b"END OF FILE\t\n", 0),
    ("death", b"12\tabc\n3\ta\tb, c\nEND OF FILE\t\n", 2),
    ("death", b"4294967295\tx\nEND OF FILE\t", 1),
    ("death", b"7\t" + b"d" * 99998 + b"\nEND OF FILE\t", 1),
    ("character", b"ALAQUA\tAla\tabc\t5,6,\nEND OF FILE\t", 1),
    ("character", b"alaqua\t" + b"N" * 79 + b"\tone\ntwo, three\t5,kaila,look,\nEND OF FILE\t", 1),
    ("talk", b"HELLO\t2\tALAQUA\t7\tabc\n2147680258\t1\tgoodbye\ta\tb, c\nEND OF FILE\t", 2),
    ("clue", b"PERPITEM\t3\t5,kaila,\ta\tb,c\n9\t4,\t\nEND OF FILE\t", 2),
    ("command", b"LOOK\tdata\twith,tab\nwAlK\tx\n19\ty\nEND OF FILE\t", 3),
]

BAD_CASES = [
    # What would make the compiler fail or misread the table.
    ("death", b"0\tx\nEND OF FILE\t", "value 0"),
    ("death", b"4294967296\tx\nEND OF FILE\t", "value 0"),
    ("death", b"7\tdesc\n", "ends before its delimiter"),
    ("death", b"7\tdesc\nEND OF FILE\n", "ends before its delimiter"),
    ("death", b"7\tdesc\n\nEND OF FILE\t", "value 0"),
    ("death", b"7\tEND OF FILE\nEND OF FILE\t", "sentinel"),
    ("death", b"7\t" + b"d" * 99999 + b"\nEND OF FILE\t", "more than 99998"),
    ("death", b"1" * 80 + b"\tx\nEND OF FILE\t", "more than 79"),
    ("death", b"7\ta\r\nEND OF FILE\t", "0x0D"),
    ("death", b"7\ta\x00b\nEND OF FILE\t", "0x00"),
    ("death", b"7\ta\x1ab\nEND OF FILE\t", "0x1A"),
    ("death", b"7\tcaf\xe9\nEND OF FILE\t", "0xE9"),
    ("death", b"END OF FILE\tjunk", "after the sentinel"),
    ("character", b"alaqua\tAla\tabc\t5,6\nkaila\tKa\tx\t7,\nEND OF FILE\t", "line end"),
    ("character", b"alaqua\tAla\tabc\t5,6\nEND OF FILE\t", "ends before its delimiter"),
    ("character", b"alaqua\tAla\tabc\tdef\t5,\nEND OF FILE\t", "tab"),
    ("character", b"alaqua\tAl4\tabc\t5,\nEND OF FILE\t", "letters"),
    ("character", b"alaqua\t" + b"N" * 80 + b"\tabc\t5,\nEND OF FILE\t", "more than 79"),
    ("character", b"bob\tAla\tabc\t5,\nEND OF FILE\t", "neither"),
    ("character", b"alaqua\tAla\tabc\tEND OF FILE,\nEND OF FILE\t", "sentinel"),
    ("character", b"alaqua\tAla\tabc\t0,\nEND OF FILE\t", "neither"),
    ("talk", b"hello\t7\tkaila\tdetails\nEND OF FILE\t", "line end"),
    ("talk", b"look\t1\t2\t3\tdet\nEND OF FILE\t", "neither"),
    ("talk", b"hello\tx\t2\t3\tdet\nEND OF FILE\t", "sequence number"),
    ("talk", b"7\t2\tEND OF FILE\tdet\nEND OF FILE\t", "sentinel"),
    ("clue", b"perpitem\t1\t5,6\tdetails\nEND OF FILE\t", "ends before its delimiter"),
    ("clue", b"perpitem\t1\t5,6\tdetails\n8\t1,\tx\nEND OF FILE\t", "line end"),
    ("clue", b"perpitem\t1\t5,6\tdetails,\tx\nEND OF FILE\t", "tab"),
    ("clue", b"7\t5,\ndetails\n8\t1,\tx\nEND OF FILE\t", "line end"),
    ("clue", b"hello\t1\t5,\tdetails\nEND OF FILE\t", "neither"),
    ("command", b"hello\tdata\nEND OF FILE\t", "neither"),
    ("command", b"\tdata\nEND OF FILE\t", "neither"),
    ("command", b"look\tEND OF FILE\nEND OF FILE\t", "sentinel"),
]


class Checker(unittest.TestCase):
    def test_accepts_well_formed_tables(self):
        for table, src, records in OK_CASES:
            with self.subTest(table=table, src=src[:60]):
                self.assertEqual(g.check_bytes(src, table), records)

    def test_refuses_malformed_tables(self):
        for table, src, fragment in BAD_CASES:
            with self.subTest(table=table, src=src[:60]):
                with self.assertRaises(g.Malformed) as cm:
                    g.check_bytes(src, table)
                self.assertIn(fragment, str(cm.exception))

    def test_number_value_is_atoi_modulo_2_32(self):
        for text, value in [(b"12", 12), (b" \n7x", 7), (b"+7", 7), (b"-1", 0xFFFFFFFF),
                            (b"0x10", 0), (b"", 0), (b"4294967296", 0), (b"4294967297", 1)]:
            with self.subTest(text=text):
                self.assertEqual(g.atoi_u32(text), value)

    def test_command_line_generates_then_checks(self):
        with tempfile.TemporaryDirectory() as d:
            good = os.path.join(d, "t.src")
            self.assertEqual(g.main(["--table", "clue", "--size-mb", "0.05",
                                     "--seed", "2", "--out", good]), 0)
            self.assertEqual(g.main(["--table", "clue", "--check", good]), 0)
            # The same file is no talk table: its first fields are clue keywords.
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                self.assertEqual(g.main(["--table", "talk", "--check", good]), 1)
            self.assertIn("not well-formed", out.getvalue())


if __name__ == "__main__":
    unittest.main()
