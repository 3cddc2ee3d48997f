// Memory run out in any subcommand: every allocation of a small run fails in
// turn, from the first to the last, with every one after it failing too. Each
// run either ends with one line and status 2, leaving every file it writes
// with its old bytes or all its new ones, or (when only its teardown is left)
// does just what it does with memory to spare.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/sanitizers.h"
#include "tests/support/xaledit.h"

namespace {

const std::string kFailedOnPurpose = "allocation failed on purpose\n";
const std::string kOutOfMemory = "xaledit: error: out of memory\n";

using Files = std::map<std::string, std::string>;  // path under the folder -> bytes

Files filesIn(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), folder).string()] = xaltest::readFile(entry.path().string());
  }
  return files;
}

// A folder of small tables, their record files, an export of them and a table with a plain fix.
void prepare(const xaltest::TempDir& dir) {
  for (const char* table : {"talk.txt", "characters.txt", "deaths.txt"}) {
    xaltest::writeFile(dir.file(table), xaltest::readFile(std::string(XAL_EXAMPLES_DIR) + "/" + table));
  }
  xaltest::writeFile(dir.file("fixme.txt"), "HELLO\t1\tALAQUA\t0\tHi there\n\nEND OF FILE\t\n");
  ASSERT_EQ(
      xaltest::xaledit({"build", "talk.txt", "characters.txt", "deaths.txt", "-o", "records"}, dir.path()).exitStatus,
      0);
  ASSERT_EQ(xaltest::xaledit({"export", "talk.txt", "-o", "talk.csv"}, dir.path()).exitStatus, 0);
}

struct Outcome {
  xaltest::RunResult result;
  Files before;
  Files after;
};

// `args` run in a copy of `prepared`, its allocations failing from the `from`-th on (0: none fails).
Outcome runFailingFrom(const xaltest::TempDir& prepared, const std::vector<std::string>& args, long from) {
  xaltest::TempDir dir;
  std::filesystem::copy(prepared.path(), dir.path(), std::filesystem::copy_options::recursive);
  Outcome outcome;
  outcome.before = filesIn(dir.path());
  xaltest::ChildOptions options;
  if (from > 0) {
    options.environment = {std::string("LD_PRELOAD=") + XAL_FIRST_ALLOCATIONS_FAIL,
                           "XAL_FAIL_ALLOCATIONS_FROM=" + std::to_string(from)};
  }
  outcome.result = xaltest::xaledit(args, dir.path(), options);
  outcome.after = filesIn(dir.path());
  return outcome;
}

// A file the run left: as it was, as a run with memory leaves it, or a new file
// not yet renamed over its table (".NAME.new-PID-N"), which the next run clears.
bool keptWhole(const std::string& path, const std::string& bytes, const Outcome& plain) {
  const auto was = plain.before.find(path);
  if (was != plain.before.end() && was->second == bytes) return true;
  const auto becomes = plain.after.find(path);
  if (becomes != plain.after.end() && becomes->second == bytes) return true;
  return std::filesystem::path(path).filename().string().find(".new-") != std::string::npos;
}

class OutOfMemory : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(OutOfMemory, EveryAllocationFailingInTurnEndsTheRunCleanly) {
  if (xaltest::kSanitized) GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
#if !defined(XAL_FIRST_ALLOCATIONS_FAIL)
  GTEST_SKIP() << "built without the allocation-failing library";
#else
  if (XAL_STATIC_XALEDIT) GTEST_SKIP() << "a statically linked xaledit takes no preloaded library";
  const std::vector<std::string>& args = GetParam();
  xaltest::TempDir prepared;
  prepare(prepared);
  const Outcome plain = runFailingFrom(prepared, args, 0);
  ASSERT_NE(plain.result.exitStatus, -1);
  // Runs side by side, a batch at a time, until one needs no allocation past its start.
  constexpr long kBatch = 6;
  long failed = 0;
  for (long from = 1; failed == from - 1; from += kBatch) {
    std::vector<Outcome> outcomes(kBatch);
    std::vector<std::thread> runs;
    for (long i = 0; i < kBatch; ++i) {
      runs.emplace_back([&, i] { outcomes[static_cast<size_t>(i)] = runFailingFrom(prepared, args, from + i); });
    }
    for (std::thread& run : runs) run.join();
    for (long i = 0; i < kBatch; ++i) {
      const Outcome& o = outcomes[static_cast<size_t>(i)];
      SCOPED_TRACE("allocations fail from the " + std::to_string(from + i) + "th on");
      EXPECT_EQ(o.result.signal, 0) << o.result.err;
      if (o.result.err.rfind(kFailedOnPurpose, 0) != 0) continue;  // past the run's last allocation
      if (failed == from + i - 1) failed = from + i;
      if (o.result.exitStatus == 2 && o.result.err == kFailedOnPurpose + kOutOfMemory) {
        for (const auto& [path, bytes] : o.after) EXPECT_TRUE(keptWhole(path, bytes, plain)) << path;
        continue;
      }
      // Only the run's teardown was left: it did all a run with memory does.
      EXPECT_EQ(o.result.exitStatus, plain.result.exitStatus) << o.result.err;
      EXPECT_EQ(o.result.out, plain.result.out);
      EXPECT_EQ(o.result.err, kFailedOnPurpose + plain.result.err);
      EXPECT_EQ(o.after, plain.after);
    }
  }
  EXPECT_GT(failed, 100) << "the sweep reached the run's allocations";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Subcommands, OutOfMemory,
    testing::Values(std::vector<std::string>{"check", "talk.txt", "characters.txt"},
                    std::vector<std::string>{"fix", "--kind", "talk", "fixme.txt"},
                    std::vector<std::string>{"build", "talk.txt", "deaths.txt", "-o", "records"},
                    std::vector<std::string>{"decode", "records/xalTalk.dat"},
                    std::vector<std::string>{"diff", "records/xalTalk.dat", "records/xalTalk.dat"},
                    std::vector<std::string>{"import", "talk.csv", "-o", "imported"},
                    std::vector<std::string>{"export", "talk.txt", "deaths.txt", "-o", "game.csv"}),
    [](const testing::TestParamInfo<std::vector<std::string>>& each) { return each.param.front(); });

}  // namespace
