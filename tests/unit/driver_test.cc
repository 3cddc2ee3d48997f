// The run sequence in-process: verdicts, the record file, writing over the
// source and the questions the command line may ask; plain, and with the
// speed part when the build has it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "character.h"
#include "clue.h"
#include "death.h"
#include "support/console.h"
#include "support/process.h"
#include "talk.h"
#include "xal_version.h"
#if XAL_FAST
#include "fast_run.h"
#endif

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

template <class Node>
std::string runTool(const XalTool<Node>& tool, const std::vector<std::string>& args, const Way& way = kWays[0],
                    size_t* arenaGrowth = nullptr) {
  std::vector<const char*> argv{"tool"};
  for (const auto& a : args) argv.push_back(a.c_str());
  XalArena arena;
  xaltest::Console console;
  XalEnv env{&arena, console.out()};
#if XAL_FAST
  XalFastRun fast;
  xal::fast::begin(&fast);
  if (way.fast) {
    arena.pages = &xal::fast::kMappedPages;
    env.speed = &fast.speed;
  }
#else
  (void)way;
#endif
  EXPECT_EQ(xal::driver::run(tool, static_cast<int>(argv.size()), argv.data(), &env), 0);
  std::string text = console.text();
  if (arenaGrowth != nullptr) *arenaGrowth = arena.nextChunkSize;
  xal::arena::release(&arena);
  return text;
}

TEST(Driver, WritingOverTheSourceKeepsEveryText) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    xaltest::TempDir dir;
    const std::string path = dir.file("deaths.txt");
    xaltest::writeFile(path, "3\tabc\n12\tdefgh\nEND OF FILE\t");
    EXPECT_EQ(runTool(kDeathTool, {path, path}, way), "break\n\nDidn't fail\n");
    EXPECT_EQ(xaltest::readFile(path), std::string("\x03\0\0\x10\0\0\0\0abc\0\x0C\0\0\x10\0\0\0\0defgh\0", 26));
  }
}

TEST(Driver, WritingOverTheSourceThroughALinkKeepsEveryText) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    xaltest::TempDir dir;
    const std::string path = dir.file("talk.txt");
    const std::string link = dir.file("talk.dat");
    xaltest::writeFile(path, "HELLO\t2\tALAQUA\t7\tabc\nEND OF FILE\t");
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    EXPECT_EQ(runTool(kTalkTool, {path, link}, way), "break\n\nDidn't fail\n");
    EXPECT_EQ(xaltest::readFile(path), std::string("\x02\0\x03\x80\x01\0\0\x08\x07\0\0\0abc\0", 16));
  }
}

// Whatever the record file is, the records and the console come out the same;
// only where they can be written while the source is read differs.
struct RecordTarget {
  const char* name;
  void (*prepare)(const std::string& source, const std::string& record);
};

const RecordTarget kRecordTargets[] = {
    {"a new file", [](const std::string&, const std::string&) {}},
    {"a longer old file", [](const std::string&, const std::string& record) {
       xaltest::writeFile(record, std::string(5000, 'x'));
     }},
    {"a symbolic link to the source", [](const std::string& source, const std::string& record) {
       ASSERT_EQ(::symlink(source.c_str(), record.c_str()), 0);
     }},
    {"a hard link to the source", [](const std::string& source, const std::string& record) {
       ASSERT_EQ(::link(source.c_str(), record.c_str()), 0);
     }},
};

TEST(Driver, EveryKindOfRecordFileReceivesTheSameRecords) {
  const std::string records("\x03\0\0\x10\0\0\0\0abc\0\x0C\0\0\x10\0\0\0\0defgh\0", 26);
  for (const Way& way : kWays) {
  for (const RecordTarget& target : kRecordTargets) {
    SCOPED_TRACE(std::string(target.name) + ", " + way.name);
    xaltest::TempDir dir;
    const std::string source = dir.file("deaths.txt");
    const std::string record = dir.file("deaths.dat");
    xaltest::writeFile(source, "3\tabc\n12\tdefgh\nEND OF FILE\t");
    target.prepare(source, record);
    EXPECT_EQ(runTool(kDeathTool, {source, record}, way), "break\n\nDidn't fail\n");
    EXPECT_EQ(xaltest::readFile(record), records);
  }
  }
}

TEST(Driver, HeadRecordFailureSkipsTheParseAndTheRecordFile) {
  xaltest::TempDir dir;
  const std::string source = dir.file("d.txt");
  const std::string record = dir.file("d.dat");
  xaltest::writeFile(source, "3\tabc\nEND OF FILE\t");
  XalArena arena;
  arena.failAt = 1;
  xaltest::Console console;
  XalEnv env{&arena, console.out()};
  const char* argv[] = {"XalEditDeath", source.c_str(), record.c_str()};
  xal::driver::run(kDeathTool, 3, argv, &env);
  EXPECT_EQ(console.text(), "failed to calloc memory\n\nFailed\n");
  bool exists = true;
  xaltest::readFile(record, &exists);
  EXPECT_FALSE(exists);
  xal::arena::release(&arena);
}

// A lone --help, -h or --version is answered and touches no file: neither a
// source of that name nor the default record file, old or new.
TEST(Driver, QuestionsAreAnsweredWithoutTouchingAFile) {
  const std::string version = std::string("XalEditDeath ") + XAL_VERSION + "\n";
  const struct {
    const char* argument;
    std::string answer;
  } cases[] = {{"--help", std::string(kDeathTool.usage)}, {"-h", std::string(kDeathTool.usage)}, {"--version", version}};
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
    EXPECT_EQ(runTool(kDeathTool, {source, dir.file("out.dat")}, way), "break\n\nDidn't fail\n");
    EXPECT_EQ(xaltest::readFile(dir.file("out.dat")), std::string("\x03\0\0\x10\0\0\0\0abc\0", 12));
    EXPECT_EQ(runTool(kDeathTool, {"--help", dir.file("out.dat")}, way), "Failed to open the file\n\nFailed\n");
  }
}

TEST(Driver, VerdictTellsFailureFromSuccess) {
  EXPECT_EQ(xal::driver::verdict(1), "\nDidn't fail\n");
  EXPECT_EQ(xal::driver::verdict(255), "\nFailed\n");
  EXPECT_EQ(xal::driver::verdict(0), "\nFailed\n");
}

}  // namespace

