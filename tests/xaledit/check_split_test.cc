// A table's hearing split over threads, in pieces that start at lines which
// may or may not start an entry, gives exactly what one thread's hearing
// gives: every diagnostic in order and byte for byte, the counts past the
// most that are kept, the identifiers, references, entries, stop and verdict.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tools/xaledit/check/table_hearing.h"
#include "tools/xaledit/common/table_kind.h"

namespace {

struct KindFolder {
  XalTableKind kind;
  const char* folder;  // under fixtures/check/
};

const KindFolder kKinds[] = {{XAL_TABLE_CHARACTER, "character"},
                             {XAL_TABLE_TALK, "talk"},
                             {XAL_TABLE_CLUE, "clue"},
                             {XAL_TABLE_COMMAND, "command"},
                             {XAL_TABLE_DEATH, "death"}};

constexpr std::string_view kClosing = "END OF FILE\t";

XalWalkResult hear(std::string_view bytes, XalTableKind kind, unsigned threads, size_t pieceBytes) {
  XalWalkSetup setup;
  setup.kind = kind;
  setup.referencedKinds = ~uint32_t{0};
  setup.indexes = true;
  setup.threads = threads;
  setup.pieceBytes = pieceBytes;
  return xal::check::hearTable("split.txt", bytes, setup);
}

// Every trap fixture of a kind: those the compiler reads to their closing
// line (without it and what follows), and those it stops in.
struct Fixtures {
  std::vector<std::string> read;
  std::vector<std::string> stopping;
};

Fixtures fixturesOf(const KindFolder& kind) {
  Fixtures fixtures;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(XAL_XALEDIT_FIXTURES) + "/check/" + kind.folder)) {
    paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const std::filesystem::path& path : paths) {
    const std::string bytes = xaltest::readFile(path.string());
    if (bytes.empty() || bytes.find('\x1A') != std::string::npos) continue;
    if (hear(bytes, kind.kind, 1, 0).failed) {
      fixtures.stopping.push_back(bytes);
      continue;
    }
    const size_t closing = bytes.rfind("\n" + std::string(kClosing));
    if (closing == std::string::npos) continue;
    std::string body = bytes.substr(0, closing + 1);
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);  // a mark only counts at the table's start
    fixtures.read.push_back(body);
  }
  return fixtures;
}

// A table of the bodies, over and over; then `ending`.
std::string tableOf(const std::vector<std::string>& bodies, size_t rounds, const std::string& ending) {
  std::string table;
  for (size_t round = 0; round < rounds; ++round) {
    for (const std::string& body : bodies) table += body;
  }
  return table + ending;
}

void expectSameDiagnostics(const XalDiagnostics& one, const XalDiagnostics& split) {
  ASSERT_EQ(one.size(), split.size());
  for (size_t i = 0; i < one.size(); ++i) {
    const XalDiagnostic& a = one[i];
    const XalDiagnostic& b = split[i];
    EXPECT_EQ(a.level, b.level) << i;
    EXPECT_EQ(a.name, b.name) << i;
    EXPECT_EQ(a.offset, b.offset) << i;
    EXPECT_EQ(a.advance, b.advance) << i;
    EXPECT_EQ(a.message, b.message) << i;
    EXPECT_EQ(a.hint, b.hint) << i;
    EXPECT_EQ(a.relatedOffset, b.relatedOffset) << i;
    EXPECT_EQ(a.relatedMessage, b.relatedMessage) << i;
    if (a.message != b.message || a.offset != b.offset) return;  // one difference says enough
  }
}

void expectSameIndex(const XalEntryIndex& one, const XalEntryIndex& split) {
  ASSERT_EQ(one.size(), split.size());
  for (size_t i = 0; i < one.size(); ++i) {
    ASSERT_EQ(one[i].start, split[i].start) << i;
    EXPECT_EQ(one[i].identifier, split[i].identifier) << i;
    EXPECT_EQ(one[i].kept, split[i].kept) << i;
    ASSERT_EQ(one[i].fields.size(), split[i].fields.size()) << i;
    for (size_t f = 0; f < one[i].fields.size(); ++f) {
      EXPECT_EQ(one[i].fields[f].start, split[i].fields[f].start);
      EXPECT_EQ(one[i].fields[f].end, split[i].fields[f].end);
      EXPECT_EQ(one[i].fields[f].text, split[i].fields[f].text)
          << "entry at " << one[i].start << ", field " << f << " result " << int(one[i].fields[f].result) << " role "
          << int(one[i].fields[f].role);
      EXPECT_EQ(one[i].fields[f].items.size(), split[i].fields[f].items.size());
    }
  }
}

// The table heard on one thread, then split in several ways.
void expectSplitAsOne(const std::string& table, XalTableKind kind, const std::string& what) {
  const XalWalkResult one = hear(table, kind, 1, 0);
  struct Split {
    unsigned threads;
    size_t pieceBytes;
  };
  // Pieces shorter than an entry, about as long as a few, and many entries long.
  const Split kSplits[] = {{2, 61}, {3, 499}, {8, 1024}, {4, 7000}};
  for (const Split& split : kSplits) {
    if (table.size() / split.pieceBytes < 4) continue;
    SCOPED_TRACE(what + ", " + std::to_string(split.threads) + " threads, pieces of " +
                 std::to_string(split.pieceBytes) + " bytes");
    const XalWalkResult heard = hear(table, kind, split.threads, split.pieceBytes);
    expectSameDiagnostics(one.diagnostics, heard.diagnostics);
    EXPECT_EQ(one.unshownWarnings, heard.unshownWarnings);
    EXPECT_EQ(one.unshownNotes, heard.unshownNotes);
    EXPECT_EQ(one.failed, heard.failed);
    EXPECT_EQ(one.failureLine, heard.failureLine);
    EXPECT_EQ(one.stop.failed, heard.stop.failed);
    EXPECT_EQ(one.stop.offset, heard.stop.offset);
    EXPECT_EQ(one.stop.fieldOffset, heard.stop.fieldOffset);
    EXPECT_EQ(one.stop.ended, heard.stop.ended);
    EXPECT_EQ(one.stop.hint, heard.stop.hint);
    EXPECT_TRUE(one.identifiers == heard.identifiers);
    ASSERT_EQ(one.references.size(), heard.references.size());
    for (size_t i = 0; i < one.references.size(); ++i) {
      EXPECT_EQ(one.references[i].identifier, heard.references[i].identifier);
      EXPECT_EQ(one.references[i].offset, heard.references[i].offset);
    }
    expectSameIndex(one.index, heard.index);
  }
}

TEST(CheckSplit, EveryTrapOfEveryKindAcrossPieces) {
  for (const KindFolder& kind : kKinds) {
    const Fixtures fixtures = fixturesOf(kind);
    ASSERT_FALSE(fixtures.read.empty()) << kind.folder;
    const std::string closing = std::string(kClosing) + "\n";
    // Well past the most diagnostics kept, and under it: the counts past it and the cap met mid-piece.
    expectSplitAsOne(tableOf(fixtures.read, 30, closing + "and a line after it\n"), kind.kind,
                     std::string(kind.folder) + ", many traps");
    expectSplitAsOne(tableOf(fixtures.read, 3, closing), kind.kind, std::string(kind.folder) + ", a few traps");
    // Without its closing line the compiler stops at the end.
    expectSplitAsOne(tableOf(fixtures.read, 4, ""), kind.kind, std::string(kind.folder) + ", no closing line");
    // A trap the compiler stops at, in the middle of the table.
    for (size_t i = 0; i < fixtures.stopping.size(); i += 3) {
      const std::string before = tableOf(fixtures.read, 2, "");
      expectSplitAsOne(before + fixtures.stopping[i] + before + closing, kind.kind,
                       std::string(kind.folder) + ", stopping fixture " + std::to_string(i));
    }
  }
}

// Few warnings, spread out: the pieces are heard as though none came before,
// until the table has kept all it may, somewhere in a later piece.
TEST(CheckSplit, TheMostKeptReachedLate) {
  std::string table;
  for (int n = 1; n <= 6000; ++n) {
    table += std::to_string(n) + (n % 5 == 0 ? "\t\"a quoted death\"\n" : "\ta plain death\n");
    if (n % 7 == 0) table += std::to_string(n) + "\ta death told twice\textra\n";
  }
  expectSplitAsOne(table + "END OF FILE\t\n", XAL_TABLE_DEATH, "death, a warning every few lines");
}

// The processors this test may run on, and the program's run on the first
// `count` of them (all when 0): a child takes its parent's set.
struct RunOn {
  cpu_set_t all;
  RunOn() {
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
  }
  ~RunOn() { sched_setaffinity(0, sizeof all, &all); }
  bool narrowTo(int count) {
    cpu_set_t some;
    CPU_ZERO(&some);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && (count == 0 || taken < count); ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    return (count == 0 || taken == count) && sched_setaffinity(0, sizeof some, &some) == 0;
  }
};

// `xaledit check` of tables large enough to be split (a thread for every
// four megabytes) prints the same bytes and exits the same on one processor,
// on two and on all: a table whose entries span lines, as text, and one whose
// entries hold a single tab, as JSON.
TEST(CheckSplit, ThePrintedCheckOnOneTwoAndAllProcessors) {
  xaltest::TempDir dir;
  RunOn processors;
  const KindFolder kPrinted[] = {{XAL_TABLE_CHARACTER, "character"}, {XAL_TABLE_DEATH, "death"}};
  for (const KindFolder& kind : kPrinted) {
    const bool json = kind.kind == XAL_TABLE_DEATH;
    const Fixtures fixtures = fixturesOf(kind);
    std::string table;
    while (table.size() < (size_t{17} << 19)) table += tableOf(fixtures.read, 1, "");  // two threads' worth
    const std::string path = dir.file(std::string(kind.folder) + ".txt");
    xaltest::writeFile(path, table + std::string(kClosing) + "\n");
    std::vector<std::string> args{"check", "--kind", kind.folder, path};
    if (json) args.insert(args.begin() + 1, "--json");
    ASSERT_TRUE(processors.narrowTo(1));
    const xaltest::RunResult one = xaltest::run(xaltest::tool("xaledit"), args, dir.path());
    ASSERT_FALSE(one.err.empty()) << kind.folder;
    for (int count : {2, 0}) {
      if (!processors.narrowTo(count)) continue;  // a machine of one processor
      const xaltest::RunResult split = xaltest::run(xaltest::tool("xaledit"), args, dir.path());
      SCOPED_TRACE(std::string(kind.folder) + " on " + std::to_string(count) + " processors");
      EXPECT_EQ(one.exitStatus, split.exitStatus);
      EXPECT_TRUE(one.err == split.err) << one.err.substr(0, 500) << "\n---\n" << split.err.substr(0, 500);
      EXPECT_EQ(one.out, split.out);
    }
  }
}

}  // namespace
