// Records read ahead by helper threads: for large tables with every kind of
// entry that is not plain, placed where chunks begin, the console and the
// record file receive exactly what a parse on one thread gives them.
#include "core/fast/parallel_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fast/fast_run.h"
#include "tests/support/address_mask.h"
#include "tests/support/files.h"
#include "tests/support/in_process.h"
#include "tests/support/same_bytes.h"
#include "tests/support/tables.h"
#include "tools/character/character.h"
#include "tools/clue/clue.h"
#include "tools/talk/talk.h"

namespace {

constexpr size_t kTableSize = size_t{9} << 20;  // large enough for helpers, and many chunks
constexpr size_t kChunk = xal::parallel_parse::kChunkBytes;

struct Outcome {
  std::string console;
  std::string records;
  size_t chunksTaken = 0;
};

// The threads a run may use beside its parse.
struct Threads {
  unsigned parseHelpers;
  bool splitsWalk;
  bool beside;  // a page worker and a record file writer of their own
};
// What a machine with one processor runs: everything on the parse's thread.
constexpr Threads kOneThread{0, false, false};
// What a machine with many processors runs, one with two, and the system's work beside the parse alone.
constexpr Threads kPlans[] = {{3, true, true}, {1, false, true}, {0, false, true}};

template <class Node>
Outcome compile(const XalTool<Node>& tool, const std::string& source, Threads threads) {
  xaltest::TempDir dir;
  const std::string sourcePath = dir.file("table.txt");
  const std::string recordPath = dir.file("table.dat");
  xaltest::writeFile(sourcePath, source);
  xaltest::InProcessOptions options;
  options.fast = true;
  options.prepareFast = [threads](XalFastRun* fast) {
    fast->plan.threads = XalThreadPlan{threads.parseHelpers, threads.splitsWalk, threads.beside, threads.beside};
    fast->threadsGiven = true;
  };
  const xaltest::InProcessRun r = xaltest::runInProcess(tool, {sourcePath, recordPath}, options);
  EXPECT_EQ(r.status, 0);
  return {r.console, xaltest::readFile(recordPath), r.chunksTaken};
}

TEST(ReadAhead, AChunkStartsPastTheFirstLineFeedFromItsNominalStart) {
  std::string source(3 * kChunk + 10, 'a');
  source[kChunk + 5] = '\n';
  source[2 * kChunk - 1] = '\n';  // before the nominal start: not the one
  source[2 * kChunk + 3] = '\n';
  const char* start = source.data();
  const char* end = start + source.size();
  struct Case {
    size_t k;
    const char* expected;
  };
  const Case cases[] = {
      {0, start}, {1, start + kChunk + 6}, {2, start + 2 * kChunk + 4}, {3, end}, {4, end}, {1000, end},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xal::parallel_parse::chunkStart(start, end, c.k), c.expected) << "chunk " << c.k;
  source[3 * kChunk] = '\n';  // right at the nominal start
  EXPECT_EQ(xal::parallel_parse::chunkStart(start, end, 3), start + 3 * kChunk + 1);
  source.back() = '\n';  // the last byte: the chunk starts at the end
  source[3 * kChunk] = 'a';
  EXPECT_EQ(xal::parallel_parse::chunkStart(start, end, 3), end);
}

// Lines with fewer than two tabs are passed over, as the later lines of an
// entry over several lines; where no line has two, the first line start serves.
TEST(ReadAhead, AChunkStartsAtALineThatHoldsTwoTabs) {
  const std::string before(kChunk - 3, 'x');
  const std::string source = before + "ab\nline\tone\nmore\nentry\there\tit is\nnext\t\t\n";
  const char* start = source.data();
  const char* end = start + source.size();
  EXPECT_EQ(xal::parallel_parse::chunkStart(start, end, 1), start + source.find("entry"));
  const std::string noTwo = before + "ab\nline\tone\nmore\n";
  EXPECT_EQ(xal::parallel_parse::chunkStart(noTwo.data(), noTwo.data() + noTwo.size(), 1),
            noTwo.data() + noTwo.find("more"));
}

// A table's entries: plain ones in turn, and a plain one of any length from 64 bytes.
struct Entries {
  std::vector<std::string> plain;
  std::string (*ofLength)(size_t length);
};

// An entry that is not plain, put in at chunk starts: its first line feed
// falls `shift` bytes past the nominal start of chunks `first`, `first` +
// `every`, ... (`odd` spans that many bytes before its first line feed).
struct Hazard {
  const char* name;
  std::string odd;
  size_t shift = 0;
  size_t first = 1;
  size_t every = 1;
  std::string ending = "END OF FILE\t";
  bool takesChunks = true;  // some chunk starts where the parse comes to
  size_t lastLine = 0;      // when non-zero, a plain entry of this length comes before the ending
};

std::string tableOf(const Entries& entries, const Hazard& hazard) {
  std::string table;
  table.reserve(kTableSize + 2 * kChunk);
  const size_t feed = hazard.odd.find('\n');
  size_t k = hazard.first;
  for (size_t i = 0; table.size() < kTableSize; ++i) {
    const size_t place = k * kChunk + hazard.shift - (feed == std::string::npos ? 0 : feed);
    if (!hazard.odd.empty() && table.size() + 1024 > place) {
      table += entries.ofLength(place - table.size());  // 1024 bytes at most, 640 at least
      table += hazard.odd;
      k += hazard.every;
      continue;
    }
    table += entries.plain[i % entries.plain.size()];
  }
  if (hazard.lastLine != 0) table += entries.ofLength(hazard.lastLine);
  return table + hazard.ending;
}

template <class Node>
void expectSameAsOneThread(const XalTool<Node>& tool, const Entries& entries, const std::vector<Hazard>& hazards) {
  for (const Hazard& hazard : hazards) {
    SCOPED_TRACE(hazard.name);
    const std::string table = tableOf(entries, hazard);
    const Outcome alone = compile(tool, table, kOneThread);
    EXPECT_EQ(alone.chunksTaken, 0u);
    const std::string aloneMasked = xaltest::maskAddresses(alone.console);
    for (const Threads& plan : kPlans) {
      SCOPED_TRACE(testing::Message() << plan.parseHelpers << " helpers, walk split " << plan.splitsWalk);
      const Outcome ahead = compile(tool, table, plan);
      if (hazard.takesChunks && plan.parseHelpers > 0) {
        EXPECT_GT(ahead.chunksTaken, 0u) << "the helpers' records were never taken";
      }
      EXPECT_TRUE(xaltest::sameBytes(aloneMasked, xaltest::maskAddresses(ahead.console)));
      EXPECT_TRUE(ahead.records == alone.records)
          << "records " << ahead.records.size() << " bytes, on one thread " << alone.records.size();
    }
  }
}

// A table's entries that are not plain.
struct OddEntries {
  std::string overTwoLines;           // its second line holds fewer than two tabs
  std::string overTwoLinesLikeEntry;  // its second line looks like the first of an entry
  std::string carriageReturn;
  std::string sentinelItem;  // the sentinel where the entry's list or references stand
  std::string fieldTooLong;
};

std::vector<Hazard> hazardsOf(const OddEntries& odd) {
  const std::string sentinel = "END OF FILE\t";
  return {
      {"plain entries only", ""},
      {"an entry over two lines at each nominal start", odd.overTwoLines},
      // A line feed inside an entry makes the guessed first byte of a chunk wrong.
      {"an entry like two at each nominal start", odd.overTwoLinesLikeEntry, 0, 1, 1, sentinel, false},
      {"an entry like two just past each nominal start", odd.overTwoLinesLikeEntry, 1, 1, 1, sentinel, false},
      {"entries like two from the fourth chunk on", odd.overTwoLinesLikeEntry, 0, 4},
      {"a carriage return in the sixth chunk, the rest converted", odd.carriageReturn, 0, 6, 999},
      {"the sentinel inside an entry in the fifth chunk", odd.sentinelItem, 0, 5, 999},
      {"a field too long in the seventh chunk", odd.fieldTooLong, 0, 7, 999},
      {"the sentinel as the first field in the third chunk", "END OF FILE\tand more\n", 0, 3, 999},
      {"no sentinel at the end", "", 0, 1, 1, ""},
      // 1.5 MB: a field far too long.
      {"a line longer than a chunk at the end", "", 0, 1, 1, sentinel, true, size_t{3} << 19},
  };
}

std::string clueOfLength(size_t length) { return "1\t0,\t" + std::string(length - 6, 'f') + "\n"; }

const Entries kClues{
    {"1\t0,5,\tan ordinary clue, with commas\n", "alaqua\t2\t7,look,\ta clue of a keyword and a sequence number\n",
     "33\t4,\t" + std::string(300, 'd') + "\n"},
    clueOfLength};

const OddEntries kOddClues{"9\t1\n2,3,\tdetails\n", "9\t1\n2\t3,\tdetails\n", "5\t6,\tdetails\r\n",
                           "5\tEND OF FILE,\tdetails\n", "5\t" + std::string(100, 'x') + ",\tdetails\n"};

std::string talkOfLength(size_t length) { return "7\t1\t2\t" + std::string(length - 7, 't') + "\n"; }

const Entries kTalks{{"7\t1\t2\tan ordinary line, with commas\n",
                      "ansquery\t3\tHELLO\talaqua\ta line of keywords and a sequence number\n",
                      "12\t4\t5\t" + std::string(250, 'd') + "\n"},
                     talkOfLength};

const OddEntries kOddTalks{"7\t1\t2\n\tdetails\n", "9\n8\t1\t2\tdetails\n", "5\t6\t7\tdetails\r\n",
                           "5\tEND OF FILE\t7\tdetails\n", "5\t" + std::string(100, 'x') + "\t7\tdetails\n"};

std::string characterOfLength(size_t length) { return "1\tn\t" + std::string(length - 8, 'f') + "\t1,\n"; }

const Entries kCharacters{{"7\tname\ta description\nover two lines\t5,6,\n", "ALAQUA\tAl\tone line\t0,9,\n",
                           "12\tBob\t" + std::string(300, 'd') + "\n" + std::string(100, 'e') + "\nand more\t1,\n"},
                          characterOfLength};

const OddEntries kOddCharacters{"9\tn\tdesc\nription\t1,\n", "9\tna\nme\tdesc\t1,\n", "5\tn\tdetails\t6,\r\n",
                                "5\tn\td\tEND OF FILE,\n", "5\t" + std::string(100, 'x') + "\td\t1,\n"};

// One hazard of a table: the table built around it, read on one thread and
// by each plan of helpers.
template <class Node>
void expectHazard(const XalTool<Node>& tool, const Entries& entries, const OddEntries& odd, size_t hazard) {
  const std::vector<Hazard> hazards = hazardsOf(odd);
  ASSERT_LT(hazard, hazards.size());
  expectSameAsOneThread(tool, entries, {hazards[hazard]});
}

// Each hazard of each table that reads ahead is a test of its own, so that
// they run side by side. The character table keeps its records for the echo
// after the verdict, node addresses included, which differ from run to run.
struct HazardCase {
  const char* table;
  void (*expect)(size_t hazard);
  size_t hazard;  // its place in hazardsOf
};

constexpr HazardCase kReadingTables[] = {
    {"clue", [](size_t h) { expectHazard(kClueTool, kClues, kOddClues, h); }, 0},
    {"talk", [](size_t h) { expectHazard(kTalkTool, kTalks, kOddTalks, h); }, 0},
    {"character", [](size_t h) { expectHazard(kCharacterTool, kCharacters, kOddCharacters, h); }, 0},
};

std::vector<HazardCase> everyHazard() {
  std::vector<HazardCase> cases;
  const size_t count = hazardsOf(kOddTalks).size();
  for (const HazardCase& table : kReadingTables) {
    for (size_t h = 0; h < count; ++h) cases.push_back({table.table, table.expect, h});
  }
  return cases;
}

class ReadAheadOf : public testing::TestWithParam<HazardCase> {};

TEST_P(ReadAheadOf, TablesGiveWhatOneThreadGives) { GetParam().expect(GetParam().hazard); }

INSTANTIATE_TEST_SUITE_P(EveryHazard, ReadAheadOf, testing::ValuesIn(everyHazard()),
                         [](const testing::TestParamInfo<HazardCase>& each) {
                           return xaltest::caseName(std::string(each.param.table) + "_" +
                                                    hazardsOf(kOddTalks)[each.param.hazard].name);
                         });

}  // namespace
