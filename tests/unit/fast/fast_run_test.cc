// The run with the speed part in-process: records written as they are read,
// the walk split in two halves, the record file opened before the parse only
// when that is safe, and a source cut short under the run.
#include "core/fast/fast_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/fast/mapped_source.h"
#include "tests/support/console.h"
#include "tests/support/process.h"
#include "tools/character/character.h"
#include "tools/clue/clue.h"
#include "tools/death/death.h"

namespace {

template <class Node>
std::string runFast(const XalTool<Node>& tool, const std::vector<std::string>& args, size_t* arenaGrowth) {
  std::vector<const char*> argv{"tool"};
  for (const auto& a : args) argv.push_back(a.c_str());
  XalArena arena;
  xaltest::Console console;
  XalEnv env{&arena, console.out()};
  XalFastRun fast;
  xal::fast::begin(&fast);
  env.speed = &fast.speed;
  EXPECT_EQ(xal::driver::run(tool, static_cast<int>(argv.size()), argv.data(), &env), 0);
  std::string text = console.text();
  *arenaGrowth = arena.nextChunkSize;
  xal::zero_alloc::release(&arena);
  return text;
}

// Records written as they are read give their memory to the next record: the
// file holds the same bytes as one written from the whole list after the parse
// (writing over the source forces that), list lengths changing from record to
// record included, and the arena never grows past its first chunk.
TEST(Driver, RecordsWrittenAsTheyAreReadReuseTheirMemory) {
  std::string table;
  for (int i = 0; i < 20000; ++i) {
    table += std::to_string(i + 1) + "\t";
    // Zeros are passed over to the first non-zero item: a stale link behind
    // a list that holds only zeros would find an old one.
    for (int item = 0; item <= (i * 7) % 5; ++item) table += "0,";
    if (i % 3 == 0) table += std::to_string(i + 1) + ",";
    table += "\tdetails of clue " + std::to_string(i) + "\n";
  }
  table += "END OF FILE\t";
  xaltest::TempDir dir;
  const std::string source = dir.file("clues.txt");
  const std::string overwritten = dir.file("overwritten.txt");
  const std::string record = dir.file("clues.dat");
  xaltest::writeFile(source, table);
  xaltest::writeFile(overwritten, table);
  size_t earlyGrowth = 0;
  size_t lateGrowth = 0;
  EXPECT_EQ(runFast(kClueTool, {source, record}, &earlyGrowth), "break\n\nDidn't fail\n");
  EXPECT_EQ(runFast(kClueTool, {overwritten, overwritten}, &lateGrowth), "break\n\nDidn't fail\n");
  const std::string written = xaltest::readFile(record);
  EXPECT_GT(written.size(), size_t{20000} * 16);
  EXPECT_TRUE(written == xaltest::readFile(overwritten));
  EXPECT_LT(earlyGrowth, lateGrowth);
  EXPECT_LE(earlyGrowth, size_t{2} << 16);
}

// One processor runs everything on the parse's thread; from two, the system's
// work goes beside it, helpers read ahead for the tables that pay for it, and
// only spare processors split the walk.
TEST(Plan, ThreadsFollowTheProcessors) {
  const struct {
    unsigned processors;
    bool readsAhead;
    bool recordsWaitForVerdict;
    unsigned helpers;
    bool split;
    bool beside;
  } cases[] = {
      {1, true, true, 0, false, false}, {1, false, false, 0, false, false}, {2, true, true, 1, false, true},
      {2, true, false, 0, false, true}, {2, false, false, 0, false, true},  {3, true, true, 2, false, true},
      {4, true, false, 2, true, true},  {6, true, false, 3, true, true},    {15, false, false, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.processors << " processors, reads ahead " << c.readsAhead
                                    << ", waits for the verdict " << c.recordsWaitForVerdict);
    const XalThreadPlan plan = xal::fast::threadPlanFor(c.processors, c.readsAhead, c.recordsWaitForVerdict);
    EXPECT_EQ(plan.parseHelpers, c.helpers);
    EXPECT_EQ(plan.splitsWalk, c.split);
    EXPECT_EQ(plan.pagesAhead, c.beside);
    EXPECT_EQ(plan.writesBeside, c.beside);
  }
}

// Records are written while the source is read only to a regular file (or a
// new one) that is neither the source nor the console.
TEST(Driver, RecordFileIsOpenedBeforeTheParseOnlyWhenThatIsSafe) {
  xaltest::TempDir dir;
  const std::string source = dir.file("src.txt");
  const std::string other = dir.file("other.dat");
  const std::string sourceLink = dir.file("link.dat");
  xaltest::writeFile(source, "END OF FILE\t");
  xaltest::writeFile(other, "old");
  ASSERT_EQ(::symlink(source.c_str(), sourceLink.c_str()), 0);
  xaltest::Console console;
  const std::string consoleFile = "/proc/self/fd/" + std::to_string(fileno(console.out()->file));
  const struct {
    std::string record;
    bool early;
  } cases[] = {
      {dir.file("new.dat"), true}, {other, true},        {source, false},      {sourceLink, false},
      {dir.path(), false},         {"/dev/null", false}, {consoleFile, false}, {dir.file("no/such.dat"), false},
  };
  // Small, large on a second thread, large on this one (a single processor).
  for (const XalRecordFileWay way :
       {XalRecordFileWay{false, true}, XalRecordFileWay{true, true}, XalRecordFileWay{true, false}}) {
    xaltest::writeFile(other, "old");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.record + (way.large ? ", large" : "") + (way.beside ? "" : ", on this thread"));
      XalOut missingSource;
      XalRecordFileOpened opened;
      EXPECT_FALSE(xal::fast::openRecordFileEarly(&missingSource, c.record.c_str(), way,
                                                  xal::fast::probe(dir.file("gone.txt").c_str(), c.record.c_str()),
                                                  console.out(), &opened));
      XalOut file;
      EXPECT_EQ(
          xal::fast::openRecordFileEarly(&file, c.record.c_str(), way,
                                         xal::fast::probe(source.c_str(), c.record.c_str()), console.out(), &opened),
          c.early);
      if (c.early) {
        xal::fast::closeRecordFile(&file, c.record.c_str(), console.out(), opened);  // cuts what was not written over
      }
    }
    EXPECT_EQ(xaltest::readFile(other), "");
    EXPECT_EQ(xaltest::readFile(source), "END OF FILE\t");
  }
}

}  // namespace

namespace {

// Reads a mapped source that is cut short under the reader; never returns.
[[noreturn]] void readSourceCutShort(const std::string& path, XalOut* console, const char* recordFile = nullptr) {
  xal::fast::prepareProcess(console);
  xal::fast::watchRecordFile(recordFile);
  XalSource source;
  if (xal::fast::openSource(&source, path.c_str()) != xal::source_stream::OPEN_OK || !source.direct) ::_exit(3);
  if (::truncate(path.c_str(), 0) != 0) ::_exit(4);
  char text[80];
  XalField field{text, sizeof text, 0};
  while (fnXalEditGetField(&field, &source, '\n') == XAL_FIELD_OK) {
  }
  ::_exit(5);
}

// A source cut short while it is read (another program rewriting it) ends the
// run with a message and the verdict, not with a signal.
TEST(DriverDeathTest, SourceCutShortUnderTheRunEndsWithAMessage) {
  xaltest::TempDir dir;
  const std::string path = dir.file("deaths.txt");
  std::string bytes;
  while (bytes.size() < (size_t{3} << 20)) bytes += "7\tsome description of a death\n";
  xaltest::writeFile(path, bytes + "END OF FILE\t");
  xaltest::Console console;
  EXPECT_EXIT(readSourceCutShort(path, console.out()), testing::ExitedWithCode(0), "");
  EXPECT_EQ(console.text(), "the file could not be read\n\nFailed\n");
}

// A record file that was being written while the source was read would be
// left torn: it is removed.
TEST(DriverDeathTest, SourceCutShortRemovesTheRecordFileBeingWritten) {
  xaltest::TempDir dir;
  const std::string path = dir.file("deaths.txt");
  const std::string record = dir.file("deaths.dat");
  std::string bytes;
  while (bytes.size() < (size_t{3} << 20)) bytes += "7\tsome description of a death\n";
  xaltest::writeFile(path, bytes + "END OF FILE\t");
  xaltest::writeFile(record, "partial");
  xaltest::Console console;
  EXPECT_EXIT(readSourceCutShort(path, console.out(), record.c_str()), testing::ExitedWithCode(0), "");
  bool exists = true;
  xaltest::readFile(record, &exists);
  EXPECT_FALSE(exists);
}

}  // namespace
