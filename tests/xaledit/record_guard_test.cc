// The build's guards in process: which leftover names are a stopped build's
// temporary files, and which bytes at a record path are another kind's
// record file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tools/xaledit/build/output_guard.h"
#include "tools/xaledit/platform/replace_file.h"

namespace {

// The first number in a name is the process and the second the attempt. The process numbers sit
// near the largest 32-bit signed value, above what Linux hands out, so no running process owns
// these files. The six other names must be passed over silently: they stay on disk and are not
// reported in kept either.
TEST(LeftoverSweep, OnlyTheTemporaryNamesOfThisRecordFileAreTouched) {
  xaltest::TempDir dir;
  const std::vector<std::string> leftovers = {".xalTalk.dat.new-2147483646-0", ".xalTalk.dat.new-2147483645-17"};
  const std::vector<std::string> others = {
      ".xalTalk.dat.new-2147483646",     // no attempt number
      ".xalTalk.dat.new--1",             // no process
      ".xalTalk.dat.new-2147483646-1x",  // not a number
      ".xalTalk.dat.new-2147483646-",    // nothing after the dash
      ".xalClue.dat.new-2147483646-0",   // another record file's
      "xalTalk.dat.new-2147483646-0",    // not hidden: not one of ours
  };
  for (const std::string& name : leftovers) xaltest::writeFile(dir.file(name), "partial");
  for (const std::string& name : others) xaltest::writeFile(dir.file(name), "kept");
  std::vector<std::string> removed;
  std::vector<std::string> kept;
  xal::replace_file::sweepLeftovers(dir.file("xalTalk.dat"), &removed, &kept);
  EXPECT_EQ(removed.size(), leftovers.size());
  EXPECT_TRUE(kept.empty());
  // The comparison covers the whole folder in sorted order, so a wrongly removed file and a stray
  // new one both fail it.
  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(xaltest::listFiles(dir.path()), expected);
}

// Gives the four bytes lowest first, whatever the host's byte order: word(0x10000003) is 03 00 00
// 10.
std::string word(uint32_t value) {
  return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 24)};
}

struct GuardCase {
  const char* what;
  std::string bytes;
  bool accepted;
  const char* reason;
};

TEST(RecordGuard, AnotherKindsRecordsAreTold) {
  // A death record has two words before its text and a talk record three. Read as talk, this one
  // still parses: "You " becomes the third word and "drown in the moat." the text. Layout alone
  // therefore cannot tell the kinds apart, and the identifiers must.
  const std::string death = word(0x10000003) + word(0) + "You drown in the moat." + std::string(1, '\0');
  const std::string talk = word(0x80030002) + word(0x08000001) + word(7) + "abc" + std::string(1, '\0');
  const std::string bare = word(5) + word(0) + word(0) + "x" + std::string(1, '\0');
  const GuardCase cases[] = {
      {"talk records", talk + talk, true, ""},
      {"talk records with bare numbers", bare, true, ""},
      {"talk and death identifiers mixed", talk + death, true, ""},
      {"death records that read as talk records", death + death, false,
       "it holds death records (every identifier is of the death class), not talk records"},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.what);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("xalTalk.dat"), c.bytes);
    XalOutputTarget target;
    std::string error;
    EXPECT_EQ(xal::build::checkOutput(dir.file("xalTalk.dat"), XAL_TABLE_TALK, {}, false, &target, &error), c.accepted);
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
