// A compile stopped by a signal at a random moment, over a record file an
// older run left: whatever the moment, the file is the old one, or bytes of
// the new run alone (its first records, perhaps the last one cut short), or
// the whole new file; never the new records followed by old ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

struct StopCase {
  const char* name;
  xaltest::Table table;  // talk's records go to the file during the parse, character's after the verdict
  size_t sourceBytes;    // past 8 MB the record file is written over in place
  int signal;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

const StopCase kStopCases[] = {
    {"large_talk_SIGTERM", xaltest::Table::kTalk, size_t{24} << 20, SIGTERM},
    {"large_talk_SIGINT", xaltest::Table::kTalk, size_t{24} << 20, SIGINT},
    {"large_talk_SIGHUP", xaltest::Table::kTalk, size_t{24} << 20, SIGHUP},
    {"large_character_SIGTERM", xaltest::Table::kCharacter, size_t{24} << 20, SIGTERM},
    {"small_talk_SIGTERM", xaltest::Table::kTalk, size_t{4} << 20, SIGTERM},
};

constexpr int kTrials = 16;

// A table of about `bytes` whose entries carry `word` in every text, so
// that two tables of different words share no record.
std::string tableOf(xaltest::Table kind, size_t bytes, const std::string& word) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += word + " ";
  const std::string entry = kind == xaltest::Table::kTalk
                                ? "HELLO\t2\tALAQUA\t7\t" + text + "\n3\t4\t5\tdetails of " + word + "\n"
                                : "7\t" + word + "\t" + text + "\n" + text + "\t5,6,\n";
  std::string table;
  table.reserve(bytes + entry.size() + 16);
  while (table.size() < bytes) table += entry;
  return table + "END OF FILE\t";
}

// Starts `program` in `folder` with its console on /dev/null.
pid_t start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// The wait status of `child` once it has ended.
int endOf(pid_t child) {
  int status = -1;
  if (child <= 0 || ::waitpid(child, &status, 0) != child) return -1;
  return status;
}

void sleepFor(std::chrono::microseconds delay) {
  const struct timespec span {
    static_cast<time_t>(delay.count() / 1000000), static_cast<long>(delay.count() % 1000000) * 1000
  };
  ::nanosleep(&span, nullptr);
}

bool isPrefixOf(const std::string& part, const std::string& whole) {
  return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

class StoppedCompile : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedCompile, LeavesTheOldFileOrOnlyNewRecords) {
  const StopCase& c = GetParam();
  xaltest::TempDir dir;
  // The old table is the longer one: a file written over in place and not cut keeps its length.
  xaltest::writeFile(dir.file("old.txt"), tableOf(c.table, c.sourceBytes + c.sourceBytes / 2, "before"));
  xaltest::writeFile(dir.file("new.txt"), tableOf(c.table, c.sourceBytes, "after"));
  const std::string compiler = xaltest::tool(xaltest::compilerOf(c.table));
  ASSERT_EQ(xaltest::run(compiler, {"old.txt", "t.dat"}, dir.path()).exitStatus, 0);
  const std::string before = xaltest::readFile(dir.file("t.dat"));
  // One run as each trial's, not stopped: how long it takes, and the file it writes.
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(endOf(start(compiler, {"new.txt", "t.dat"}, dir.path())), 0);
  const auto oneRun = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  const std::string after = xaltest::readFile(dir.file("t.dat"));
  ASSERT_GT(before.size(), after.size());
  ASSERT_NE(before.substr(0, 64), after.substr(0, 64));

  // Delays spread over the second half of the time one run took, where
  // every table's records are written: some stops land before the record
  // file is opened, most while it is written, some after the end.
  std::mt19937 random(static_cast<unsigned>(c.sourceBytes) + static_cast<unsigned>(c.signal));
  std::uniform_int_distribution<long> delay(oneRun.count() / 2, oneRun.count() * 5 / 4);
  for (int trial = 0; trial < kTrials; ++trial) {
    xaltest::writeFile(dir.file("t.dat"), before);
    const pid_t child = start(compiler, {"new.txt", "t.dat"}, dir.path());
    sleepFor(std::chrono::microseconds(delay(random)));
    ::kill(child, c.signal);
    const int status = endOf(child);
    // Stopped by the signal, or done before it came.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == c.signal) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "trial " << trial << ": status " << status;
    const std::string left = xaltest::readFile(dir.file("t.dat"));
    EXPECT_TRUE(left == before || isPrefixOf(left, after))
        << "trial " << trial << ": " << left.size() << " bytes, neither the old file (" << before.size()
        << " bytes) nor the new run's first bytes (of " << after.size() << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedCompile, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

}  // namespace
