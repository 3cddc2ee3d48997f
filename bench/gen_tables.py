#!/usr/bin/env python3
"""Generator of large, well-formed source tables for the five XalEdit compilers,
and a checker that reads a table field by field the way the compilers do.

Generate:  gen_tables.py --table death --size-mb 100 --seed 1 --out death.src
Check:     gen_tables.py --table death --check death.src

A generated table is deterministic from (table, seed, size) and always compiles
without failure: every field fits its buffer, every identifier is a non-zero
number or a keyword of the right class, every list item ends in a comma, and
the table closes with "END OF FILE" and a tab.
"""

import argparse
import random
import re
import sys
import time

TABLES = ("death", "character", "talk", "clue", "command")

MIB = 1 << 20
SHORT_FIELD_MAX = 79      # the short field buffer is 80 bytes with its NUL
LONG_FIELD_MAX = 99998    # the long field buffer is 99,999 bytes with its NUL
SENTINEL = "END OF FILE"
SENTINEL_LINE = SENTINEL + "\t\n"
U32_MAX = 0xFFFFFFFF

KIND_ROOM = 0x04000000
KIND_CHARACTER = 0x08000000
KIND_DEATH = 0x10000000
KIND_CLUE = 0x20000000
KIND_COMMAND = 0x40000000
KIND_TALK = 0x80000000

CHARACTER_KEYWORDS = (
    "ALAQUA", "AMALIYA", "ANOKI", "COMAN", "FIALA", "HANIA", "IMALA", "IOAKIM",
    "ISAK", "KAILA", "KALIL", "KAVERI", "LEILANI", "MERRIPEN", "QIANRU",
    "RUSHI", "SENWE", "TOTOK", "WINGI", "SHEROESHA",
)
TALK_KEYWORDS = (
    "GENINSULT", "GENCOMPLIAMENT", "HELLO", "GOODBYE", "ANSQUERY",
    "ANSEVIDENCEYES", "ANSEVIDENCENO", "CLUESLOCATION", "CLUESCHARACTER",
    "INIT", "GENFAILURE",
)
COMMAND_KEYWORDS = (
    "GO", "MOVE", "WALK", "LEAVE", "NORTH", "SOUTH", "EAST", "WEST",
    "PUT", "GRAB", "TAKE", "SWIPE", "LOOK", "EXAMINE", "SEE", "INSPECT",
    "CHECK", "VIEW", "HELP", "SAVE", "LOAD", "QUIT", "GREET", "HI", "INSULT",
    "TALK", "SPEAK", "ASK", "SHOW", "DONE", "REST", "WAIT",
)
CLUE_KEYWORDS = (
    "PERPITEM", "PERPLOCA", "PERPVERBALSIGHT", "PERPVERBALSOUND",
    "FROMDEATHONPERP", "FROMDEATHATLOCA", "TYPEDEATHONPERP", "TYPEDEATHATLOCA",
)
ALL_KEYWORDS = frozenset(CHARACTER_KEYWORDS + TALK_KEYWORDS + COMMAND_KEYWORDS
                         + CLUE_KEYWORDS)

# Value of the first talk and clue keyword; the others follow in bits 16 to 23.
TALK_KEYWORD_BASE = 0x80010000
CLUE_KEYWORD_BASE = 0x20010000

ENGLISH = (
    "the old lantern flickers in the hall while rain beats on shutters and a "
    "door creaks open somewhere below you hear steps on the stair a cold wind "
    "carries the smell of smoke and wet earth she said nothing at dinner he "
    "left before dawn with a knife in his coat the garden gate was locked the "
    "key is missing from the hook by the kitchen window a letter lies torn on "
    "the desk ink still wet the clock stopped at nine blood on the carpet near "
    "the fireplace footprints lead to the cellar someone lied about the boat "
    "the maid saw a stranger at the well"
).split()

SYLLABLES = ("al", "an", "ar", "ba", "ce", "da", "el", "en", "fa", "ga", "hi",
             "il", "in", "ka", "la", "li", "ma", "mi", "na", "no", "or", "pa",
             "qu", "ra", "ri", "sa", "se", "ta", "th", "to", "ul", "va", "we",
             "xi", "yo", "za")


class GenerationError(Exception):
    pass


def mixed_case(word, rng):
    """One spelling of a keyword: the lookup upper-cases before it compares."""
    pick = rng.randrange(5)
    if pick == 0:
        return word.upper()
    if pick == 1:
        return word.lower()
    if pick == 2:
        return word.capitalize()
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in word)


def make_words(rng, count):
    """Made-up words of the game's world, with plain English words among them
    about two times in five."""
    words = list(ENGLISH) * (count // (len(ENGLISH) * 2))
    while len(words) < count:
        w = "".join(rng.choices(SYLLABLES, k=rng.randint(1, 4)))
        words.append(w.capitalize() if rng.random() < 0.15 else w)
    return words


def make_corpus(rng, words, separators, weights, nwords):
    """A long run of prose that texts are cut from at random offsets."""
    ws = rng.choices(words, k=nwords)
    ss = rng.choices(separators, weights=weights, k=nwords)
    corpus = "".join([w + s for w, s in zip(ws, ss)])
    if SENTINEL in corpus:
        raise GenerationError("corpus holds the sentinel")
    return corpus


def make_names(rng, count):
    names = []
    for _ in range(count):
        n = rng.randint(3, 12)
        names.append("".join(rng.choice("abcdefghijklmnopqrstuvwxyz")
                             for _ in range(n)).capitalize())
    return names


def number_text(rng, klass):
    """A non-zero decimal identifier: mostly small, some with a class bit set,
    some large; never above 4294967295 (which would wrap, maybe to 0)."""
    r = rng.random()
    if r < 0.6:
        v = rng.randint(1, 9999)
    elif r < 0.9:
        v = klass + rng.randint(1, 0xFFFF)
    else:
        v = rng.randint(1, U32_MAX)
    return str(v)


def numbered_identifier(rng, keywords, base, klass):
    """Either 'Keyword<TAB>seq' or the decimal form of a keyword value plus seq."""
    r = rng.random()
    if r < 0.7:
        return mixed_case(rng.choice(keywords), rng) + "\t" + str(rng.randint(0, 999))
    if r < 0.9:
        v = base + (rng.randrange(len(keywords)) << 16) + rng.randint(1, 999)
        return str(v)
    return number_text(rng, klass)


def identifier_item(rng, keywords, klass):
    if rng.random() < 0.35:
        return mixed_case(rng.choice(keywords), rng)
    return number_text(rng, klass)


def list_text(rng, keywords, klass):
    n = rng.randint(1, 5)
    return "".join(identifier_item(rng, keywords, klass) + "," for _ in range(n))


class TableWriter:
    """Builds one table's records in batches; each batch is one string."""

    POOL = 4096

    def __init__(self, table, seed, clean=False):
        if table not in TABLES:
            raise GenerationError("unknown table: %s" % table)
        self.table = table
        # A clean table gives the checker nothing to say: each identifier once and
        # in its class, no tab inside a text, locations and attached-to items rooms.
        self.clean = clean
        self.next_id = 1
        self.rng = rng = random.Random("xaledit-bench:%s:%d" % (table, seed))
        words = make_words(rng, 2500)
        # Character names and command words turn up in prose as a designer writes it.
        for kw in CHARACTER_KEYWORDS + COMMAND_KEYWORDS[:8]:
            words.append(mixed_case(kw, rng))
        if table == "character":
            seps, weights = (" ", ", ", ".\n", "\n", ". ", ","), (80, 10, 4, 3, 3, 1)
        else:
            seps, weights = (" ", ", ", "\t", ". ", ","), (80, 10, 4, 5, 1)
            if clean:
                seps, weights = (" ", ", ", ". ", ","), (84, 10, 5, 1)
        self.corpus = make_corpus(rng, words, seps, weights, 250000)
        self.max_offset = len(self.corpus) - 400
        self.lengths = range(20, 401)
        self.offsets = range(self.max_offset)
        P = self.POOL
        if table == "death":
            self.ids = [number_text(rng, 0) for _ in range(P)]
        elif table == "character":
            self.ids = [mixed_case(rng.choice(CHARACTER_KEYWORDS), rng)
                        if rng.random() < 0.6 else number_text(rng, KIND_CHARACTER)
                        for _ in range(P)]
            self.names = make_names(rng, P)
            self.lists = [list_text(rng, CHARACTER_KEYWORDS, KIND_ROOM) for _ in range(P)]
        elif table == "talk":
            self.ids = [numbered_identifier(rng, TALK_KEYWORDS, TALK_KEYWORD_BASE, KIND_TALK)
                        for _ in range(P)]
            refwords = CHARACTER_KEYWORDS + TALK_KEYWORDS
            self.refs = [identifier_item(rng, refwords, KIND_CHARACTER) for _ in range(P)]
        elif table == "clue":
            self.ids = [numbered_identifier(rng, CLUE_KEYWORDS, CLUE_KEYWORD_BASE, KIND_CLUE)
                        for _ in range(P)]
            self.lists = [list_text(rng, CHARACTER_KEYWORDS + CLUE_KEYWORDS, KIND_ROOM)
                          for _ in range(P)]
        else:  # command
            self.ids = [mixed_case(rng.choice(COMMAND_KEYWORDS), rng)
                        if rng.random() < 0.85 else number_text(rng, KIND_COMMAND)
                        for _ in range(P)]
        if clean:
            rooms = lambda: "".join("%d," % (KIND_ROOM + rng.randint(1, 0xFFFF))
                                    for _ in range(rng.randint(1, 5)))
            self.lists = [rooms() for _ in range(P)]
            self.refs = [mixed_case(rng.choice(CHARACTER_KEYWORDS), rng) for _ in range(P)]

    CLEAN_CLASS = {"death": 0, "character": KIND_CHARACTER, "talk": KIND_TALK,
                   "clue": KIND_CLUE, "command": KIND_COMMAND}

    def unique_ids(self, n):
        """Identifiers in order, each once, written as numbers of the table's class."""
        klass = self.CLEAN_CLASS[self.table]
        first, self.next_id = self.next_id, self.next_id + n
        return [str(klass + i) for i in range(first, first + n)]

    def batch(self, n):
        rng, C = self.rng, self.corpus
        ids = self.unique_ids(n) if self.clean else rng.choices(self.ids, k=n)
        offs = rng.choices(self.offsets, k=n)
        lens = rng.choices(self.lengths, k=n)
        t = self.table
        if t == "death" or t == "command":
            return "".join([f"{a}\t{C[o:o + l]}\n" for a, o, l in zip(ids, offs, lens)])
        if t == "character":
            names = rng.choices(self.names, k=n)
            lists = rng.choices(self.lists, k=n)
            return "".join([f"{a}\t{m}\t{C[o:o + l]}\t{s}\n"
                            for a, m, o, l, s in zip(ids, names, offs, lens, lists)])
        if t == "talk":
            r1 = rng.choices(self.refs, k=n)
            r2 = rng.choices(self.refs, k=n)
            return "".join([f"{a}\t{x}\t{y}\t{C[o:o + l]}\n"
                            for a, x, y, o, l in zip(ids, r1, r2, offs, lens)])
        lists = rng.choices(self.lists, k=n)
        return "".join([f"{a}\t{s}\t{C[o:o + l]}\n"
                        for a, s, o, l in zip(ids, lists, offs, lens)])


def generate(table, size_bytes, seed, out_path, clean=False):
    """Writes a table of about size_bytes (within one record) to out_path.
    Returns (bytes written, records written)."""
    w = TableWriter(table, seed, clean)
    budget = max(0, int(size_bytes) - len(SENTINEL_LINE))
    written = records = 0
    per_record = 250.0
    with open(out_path, "wb", buffering=0) as f:
        while written < budget or records == 0:
            # Half the estimated remainder per batch: the record size varies, so
            # this closes in on the budget and overshoots by one record at most.
            want = int((budget - written) / per_record / 2)
            n = max(1, min(16384, want))
            data = w.batch(n).encode("ascii")
            f.write(data)
            written += len(data)
            records += n
            per_record = written / records
        f.write(SENTINEL_LINE.encode("ascii"))
        written += len(SENTINEL_LINE)
    return written, records


# ---------------------------------------------------------------------------
# Checker: reads a table as its compiler does, but refuses everything that a
# generated table must not hold, so that a pass means "compiles, no failure".


class Malformed(Exception):
    pass


_BAD_BYTE = re.compile(rb"[^\t\n\x20-\x7e]")
_DIGITS = re.compile(rb"[1-9][0-9]*\Z")
_SEQ = re.compile(rb"[0-9]+\Z")
_LETTERS = re.compile(rb"[A-Za-z]+\Z")


def atoi_u32(text):
    """Number value of a field: atoi, decimal only, modulo 2^32."""
    i, n = 0, len(text)
    while i < n and (text[i] == 0x20 or 0x09 <= text[i] <= 0x0D):
        i += 1
    neg = False
    if i < n and text[i] in b"+-":
        neg = text[i] == 0x2D
        i += 1
    v = 0
    while i < n and 0x30 <= text[i] <= 0x39:
        v = (v * 10 + text[i] - 0x30) & U32_MAX
        i += 1
    return (-v) & U32_MAX if neg else v


class SourceReader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def where(self, pos=None):
        """Line and offset of pos, for messages only (it counts from the start)."""
        pos = self.pos if pos is None else pos
        line = self.data.count(b"\n", 0, pos) + 1
        return "line %d (byte %d)" % (line, pos)

    def field(self, delim, limit, what):
        start = self.pos
        end = self.data.find(delim, start)
        if end < 0:
            raise Malformed("%s at %s: the input ends before its delimiter"
                            % (what, self.where(start)))
        text = self.data[start:end]
        if len(text) > limit:
            raise Malformed("%s at %s: %d characters, more than %d"
                            % (what, self.where(start), len(text), limit))
        self.pos = end + 1
        return text

    def peek(self):
        return self.data[self.pos:self.pos + 1]


def _one_line(r, text, what, at):
    if b"\n" in text:
        raise Malformed("%s at %s runs across a line end" % (what, r.where(at)))


def _not_sentinel(r, text, what, at):
    if text == b"END OF FILE":
        raise Malformed("%s at %s is the sentinel: the table would end there"
                        % (what, r.where(at)))


def _number_or_keyword(r, text, keywords, what, at):
    """An identifier field that gives a non-zero identifier by rule (a)."""
    _one_line(r, text, what, at)
    if b"\t" in text:
        raise Malformed("%s at %s holds a tab" % (what, r.where(at)))
    if _DIGITS.match(text):
        if int(text) > U32_MAX:
            raise Malformed("%s at %s: %s does not fit 32 bits"
                            % (what, r.where(at), text.decode()))
        return
    if text.decode("ascii").upper() not in keywords:
        raise Malformed("%s at %s: %r is neither a non-zero number nor a keyword"
                        % (what, r.where(at), text.decode("ascii")))


def _numbered_identifier(r, keywords, what):
    """Rule (b): a number alone, or a keyword and a sequence number.
    Returns True at the sentinel."""
    at = r.pos
    text = r.field(b"\t", SHORT_FIELD_MAX, what)
    if text == b"END OF FILE":
        return True
    if atoi_u32(text) != 0:
        _number_or_keyword(r, text, (), what, at)
        return False
    _number_or_keyword(r, text, keywords, what, at)
    at = r.pos
    seq = r.field(b"\t", SHORT_FIELD_MAX, "sequence number")
    if not _SEQ.match(seq):
        raise Malformed("sequence number at %s: %r is not a decimal number"
                        % (r.where(at), seq.decode("ascii")))
    return False


def _identifier_list(r, end, keywords, what):
    """Items each followed by a comma; the list ends when the character after
    a comma is `end` (consumed)."""
    items = 0
    while True:
        at = r.pos
        item = r.field(b",", SHORT_FIELD_MAX, what + " item")
        _not_sentinel(r, item, what + " item", at)
        _number_or_keyword(r, item, keywords, what + " item", at)
        items += 1
        nxt = r.peek()
        if nxt == end:
            r.pos += 1
            return items
        if nxt == b"":
            raise Malformed("%s at %s: input ends inside the list" % (what, r.where()))


def _long_text(r, delim, what, allow_lf=False):
    at = r.pos
    text = r.field(delim, LONG_FIELD_MAX, what)
    _not_sentinel(r, text, what, at)
    if not allow_lf:
        _one_line(r, text, what, at)
    return text


def check_bytes(data, table):
    """Returns the number of records; raises Malformed with the first fault."""
    if table not in TABLES:
        raise Malformed("unknown table: %s" % table)
    m = _BAD_BYTE.search(data)
    if m:
        raise Malformed("byte 0x%02X at offset %d: only printable ASCII, tab and line feed"
                        % (data[m.start()], m.start()))
    r = SourceReader(data)
    records = 0
    while True:
        at = r.pos
        if table in ("talk", "clue"):
            kws = TALK_KEYWORDS if table == "talk" else CLUE_KEYWORDS
            if _numbered_identifier(r, frozenset(kws), "identifier"):
                break
        else:
            first = r.field(b"\t", SHORT_FIELD_MAX, "identifier")
            if first == b"END OF FILE":
                break
            if table == "death":
                if atoi_u32(first) == 0:
                    raise Malformed("number at %s has the value 0" % r.where(at))
                _number_or_keyword(r, first, (), "number", at)
            else:
                kws = CHARACTER_KEYWORDS if table == "character" else COMMAND_KEYWORDS
                _number_or_keyword(r, first, frozenset(kws), "identifier", at)
        if table == "death":
            _long_text(r, b"\n", "description")
        elif table == "command":
            _long_text(r, b"\n", "data")
        elif table == "character":
            at = r.pos
            name = r.field(b"\t", SHORT_FIELD_MAX, "name")
            if not _LETTERS.match(name):
                raise Malformed("name at %s: %r is not letters only"
                                % (r.where(at), name.decode("ascii")))
            _long_text(r, b"\t", "description", allow_lf=True)
            _identifier_list(r, b"\n", ALL_KEYWORDS, "location list")
        elif table == "talk":
            for what in ("first reference", "second reference"):
                at = r.pos
                ref = r.field(b"\t", SHORT_FIELD_MAX, what)
                _not_sentinel(r, ref, what, at)
                _number_or_keyword(r, ref, ALL_KEYWORDS, what, at)
            _long_text(r, b"\n", "details")
        else:  # clue
            _identifier_list(r, b"\t", ALL_KEYWORDS, "attached-to list")
            _long_text(r, b"\n", "details")
        records += 1
    rest = data[r.pos:]
    if rest not in (b"", b"\n"):
        raise Malformed("%d bytes after the sentinel's tab" % len(rest))
    return records


def check_file(path, table):
    with open(path, "rb") as f:
        return check_bytes(f.read(), table)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--table", required=True, choices=TABLES)
    p.add_argument("--size-mb", type=float, default=100.0,
                   help="size of the table in MB of 2^20 bytes (default 100)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--out", help="file to write")
    p.add_argument("--clean", action="store_true",
                   help="a table the checker has nothing to say about (each identifier once, no tab in a text)")
    p.add_argument("--check", metavar="FILE",
                   help="check FILE against the table's syntax instead of generating")
    a = p.parse_args(argv)
    if a.check:
        try:
            n = check_file(a.check, a.table)
        except Malformed as e:
            print("%s: not well-formed: %s" % (a.check, e))
            return 1
        print("%s: well-formed %s table, %d records" % (a.check, a.table, n))
        return 0
    if not a.out:
        p.error("--out FILE (or --check FILE) is required")
    t0 = time.perf_counter()
    size, records = generate(a.table, a.size_mb * MIB, a.seed, a.out, a.clean)
    dt = time.perf_counter() - t0
    print("%s: %s table, %d bytes, %d records, %.2f s"
          % (a.out, a.table, size, records, dt), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
