// The run sequence in-process: verdicts, the record file, writing over the
// source and the questions the command line may ask; plain, and with the
// speed part when the build has it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generated/xal_version.h"
#include "tests/support/console.h"
#include "tests/support/files.h"
#include "tests/support/in_process.h"
#include "tests/support/messages.h"
#include "tests/support/records.h"
#include "tools/character/character.h"
#include "tools/clue/clue.h"
#include "tools/death/death.h"
#include "tools/talk/talk.h"

namespace {

// The ways a run can go: each must give the same console and record bytes.
struct Way {
  const char* name;
  bool fast;
};
constexpr Way kWays[] = {
    {"plain", false},
#if XAL_FAST
    {"with the speed part", true},
#endif
};

// The console of a run that must end with status 0.
template <class Node>
std::string runTool(const XalTool<Node>& tool, const std::vector<std::string>& args, const Way& way = kWays[0],
                    size_t* arenaGrowth = nullptr) {
  xaltest::InProcessOptions options;
#if XAL_FAST
  options.fast = way.fast;
#else
  (void)way;
#endif
  const xaltest::InProcessRun r = xaltest::runInProcess(tool, args, options);
  EXPECT_EQ(r.status, 0);
  if (arenaGrowth != nullptr) *arenaGrowth = r.arenaGrowth;
  return r.console;
}

// Whatever the record file is, the records and the console come out the same,
// the source itself (written over, every text kept) included; only where they
// can be written while the source is read differs.
struct RecordTarget {
  const char* name;
  void (*prepare)(const std::string& source, const std::string& record);  // null: the record file is the source
};

const RecordTarget kRecordTargets[] = {
    {"a new file", [](const std::string&, const std::string&) {}},
    {"the source itself", nullptr},
    {"a longer old file",
     [](const std::string&, const std::string& record) { xaltest::writeFile(record, std::string(5000, 'x')); }},
    {"a symbolic link to the source",
     [](const std::string& source, const std::string& record) {
       ASSERT_EQ(::symlink(source.c_str(), record.c_str()), 0);
     }},
    {"a hard link to the source",
     [](const std::string& source, const std::string& record) {
       ASSERT_EQ(::link(source.c_str(), record.c_str()), 0);
     }},
};

// Two tables, so that texts of more than one layout are kept when the source goes.
struct SmallTable {
  const char* name;
  std::string source;
  std::string records;
  std::string (*compile)(const std::vector<std::string>& args, const Way& way);
};

const SmallTable kSmallTables[] = {
    {"death", "3\tabc\n12\tdefgh\nEND OF FILE\t",
     std::string("\x03\0\0\x10\0\0\0\0abc\0\x0C\0\0\x10\0\0\0\0defgh\0", 26),
     [](const std::vector<std::string>& args, const Way& way) { return runTool(kDeathTool, args, way); }},
    {"talk", xaltest::kOneTalkSource, xaltest::kOneTalkRecords,
     [](const std::vector<std::string>& args, const Way& way) { return runTool(kTalkTool, args, way); }},
};

TEST(Driver, EveryKindOfRecordFileReceivesTheSameRecords) {
  for (const Way& way : kWays) {
    for (const SmallTable& table : kSmallTables) {
      for (const RecordTarget& target : kRecordTargets) {
        SCOPED_TRACE(std::string(table.name) + ", " + target.name + ", " + way.name);
        xaltest::TempDir dir;
        const std::string source = dir.file("table.txt");
        const std::string record = target.prepare != nullptr ? dir.file("table.dat") : source;
        xaltest::writeFile(source, table.source);
        if (target.prepare != nullptr) target.prepare(source, record);
        EXPECT_EQ(table.compile({source, record}, way), xaltest::kBreak + xaltest::kDidntFail);
        EXPECT_EQ(xaltest::readFile(record), table.records);
      }
    }
  }
}

xaltest::InProcessOptions deathWithFirstAllocationFailing() {
  xaltest::InProcessOptions options;
  options.program = "XalEditDeath";
  options.failAt = 1;
  return options;
}

TEST(Driver, HeadRecordFailureSkipsTheParseAndTheRecordFile) {
  xaltest::TempDir dir;
  const std::string source = dir.file("d.txt");
  const std::string record = dir.file("d.dat");
  xaltest::writeFile(source, "3\tabc\nEND OF FILE\t");
  const xaltest::InProcessRun r =
      xaltest::runInProcess(kDeathTool, {source, record}, deathWithFirstAllocationFailing());
  EXPECT_EQ(r.console, xaltest::kRecordAlloc + xaltest::kFailed);
  EXPECT_EQ(r.allocations, 1u);
  bool exists = true;
  xaltest::readFile(record, &exists);
  EXPECT_FALSE(exists);
}

// A lone --help, -h or --version is answered and touches no file: neither a
// source of that name nor the default record file, old or new.
TEST(Driver, QuestionsAreAnsweredWithoutTouchingAFile) {
  const std::string version = std::string("XalEditDeath ") + XAL_VERSION + "\n";
  // The usage text as it always was, then where to read more.
  const std::string help = std::string(kDeathTool.usage) +
                           "More: man XalEditDeath for the table's format; xaledit --help to check, build, decode and "
                           "compare tables.\n";
  const struct {
    const char* argument;
    std::string answer;
  } cases[] = {{"--help", help}, {"-h", help}, {"--version", version}};
  for (const Way& way : kWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.argument) + ", " + way.name);
      xaltest::TempDir dir;
      const std::string old = dir.file("xalDeath.dat");
      xaltest::writeFile(old, "old records");
      const std::filesystem::path here = std::filesystem::current_path();
      ASSERT_EQ(::chdir(dir.path().c_str()), 0);
      const std::string answer = runTool(kDeathTool, {c.argument}, way);
      std::filesystem::current_path(here);
      EXPECT_EQ(answer, c.answer);
      EXPECT_EQ(xaltest::readFile(old), "old records");
      bool exists = true;
      xaltest::readFile(dir.file(c.argument), &exists);
      EXPECT_FALSE(exists);
    }
  }
}

// Anything else is a file name: a file named like a question is compiled.
TEST(Driver, AQuestionWithAPathIsAFileName) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    xaltest::TempDir dir;
    const std::string source = dir.file("--help");
    xaltest::writeFile(source, "3\tabc\nEND OF FILE\t");
    EXPECT_EQ(runTool(kDeathTool, {source, dir.file("out.dat")}, way), xaltest::kBreak + xaltest::kDidntFail);
    EXPECT_EQ(xaltest::readFile(dir.file("out.dat")), std::string("\x03\0\0\x10\0\0\0\0abc\0", 12));
    EXPECT_EQ(runTool(kDeathTool, {"--help", dir.file("out.dat")}, way), xaltest::kOpenFailed + xaltest::kFailed);
  }
}

}  // namespace
