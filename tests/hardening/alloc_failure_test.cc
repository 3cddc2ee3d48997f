// Allocation failures, in-process: each run of a compiler fails one more of its
// zero-filled allocations (head record, then per entry the record, its texts,
// its list head and list nodes), until a run needs no failed allocation. Every
// run must print the message of the allocation that failed, the verdict, and
// write exactly the records completed before it. Between them the five tables
// print every allocation message: record, name, desc, details, data, first
// location, first attachedto and list node.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/zero_alloc.h"
#include "tests/hardening/hardening_support.h"
#include "tests/support/files.h"
#include "tests/support/in_process.h"
#include "tools/character/character.h"
#include "tools/clue/clue.h"
#include "tools/command/command.h"
#include "tools/death/death.h"
#include "tools/talk/talk.h"

namespace xalhard {
namespace {

// What the Nth allocation of a run is: the message its failure prints, how
// many records were complete by then, and what the parser printed besides
// their echoes before the failure. The step tables list one record of the
// fixture per line.
struct AllocStep {
  std::string message;
  size_t recordsDone;
  std::string before = "";
};

// clang-format off

// The head record, then per death the record and its description; last the
// record allocated for the sentinel line.
std::vector<AllocStep> deathSteps() {
  return {{kRecordAlloc, 0},
          {kRecordAlloc, 0}, {kDescAlloc, 0},
          {kRecordAlloc, 1}, {kDescAlloc, 1},
          {kRecordAlloc, 2}};
}

std::vector<AllocStep> talkSteps() {
  return {{kRecordAlloc, 0},
          {kRecordAlloc, 0}, {kDetailsAlloc, 0},
          {kRecordAlloc, 1}, {kDetailsAlloc, 1},
          {kRecordAlloc, 2}};
}

std::vector<AllocStep> commandSteps() {
  return {{kRecordAlloc, 0},
          {kRecordAlloc, 0}, {kDataAlloc, 0},
          {kRecordAlloc, 1}, {kDataAlloc, 1},
          {kRecordAlloc, 2}};
}

// Per character: record, name, description, the location list's head node,
// one node per location item.
std::vector<AllocStep> characterSteps() {
  return {{kRecordAlloc, 0},
          {kRecordAlloc, 0}, {kNameAlloc, 0}, {kDescAlloc, 0}, {kFirstLocationAlloc, 0}, {kNodeAlloc, 0}, {kNodeAlloc, 0},
          {kRecordAlloc, 1}, {kNameAlloc, 1}, {kDescAlloc, 1}, {kFirstLocationAlloc, 1}, {kNodeAlloc, 1}, {kNodeAlloc, 1},
          {kRecordAlloc, 2}};
}

// Per clue: record, the attached-to list's head node, one node per item (the
// sentinel item's too: it is allocated before the item is read), the details.
std::vector<AllocStep> clueSteps() {
  return {{kRecordAlloc, 0},
          {kRecordAlloc, 0}, {kFirstAttachedAlloc, 0}, {kNodeAlloc, 0}, {kNodeAlloc, 0}, {kNodeAlloc, 0}, {kDetailsAlloc, 0},
          {kRecordAlloc, 1}, {kFirstAttachedAlloc, 1}, {kNodeAlloc, 1}, {kDetailsAlloc, 1},
          {kRecordAlloc, 2}, {kFirstAttachedAlloc, 2}, {kNodeAlloc, 2}, {kNodeAlloc, 2}, {kDetailsAlloc, 2, kBreak},
          {kRecordAlloc, 3, kBreak}};
}

// clang-format on

template <class Node>
void sweepAllocations(const XalTool<Node>& tool, Table table, const std::vector<AllocStep>& steps) {
  const Fixture fixture = smallFixture(table);
  xaltest::TempDir dir;
  const std::string source = dir.file("source.txt");
  const std::string recordFile = dir.file("out.dat");
  xaltest::writeFile(source, fixture.source);
  const std::string program = compilerOf(table);

  for (uint64_t failAt = 1; failAt <= steps.size() + 1; ++failAt) {
    SCOPED_TRACE(tableName(table) + ": allocation " + std::to_string(failAt) + " fails");
    ::unlink(recordFile.c_str());
    InProcessOptions options;
    options.program = program.c_str();
    options.failAt = failAt;
    const InProcessRun r = runInProcess(tool, {source, recordFile}, options);
    EXPECT_EQ(0, r.status);
    const uint64_t asked = r.allocations;
    const std::string printed = maskAddresses(r.console);
    bool written = false;
    const std::string bytes = xaltest::readFile(recordFile, &written);

    if (failAt == 1) {
      EXPECT_EQ(kRecordAlloc + kFailed, printed);
      EXPECT_FALSE(written) << "no record file without a head record";
      EXPECT_EQ(1u, asked) << "nothing is allocated after the head record fails";
      continue;
    }
    if (failAt > steps.size()) {
      EXPECT_EQ(steps.size(), asked) << "a run of this fixture asks for exactly this many allocations";
      const Outcome full = succeeded(fixture.records, fixture.parserTail);
      EXPECT_TRUE(sameBytes(full.console, printed));
      EXPECT_TRUE(written);
      EXPECT_TRUE(sameBytes(full.records, bytes));
      continue;
    }
    const AllocStep& step = steps[failAt - 1];
    const std::vector<Rec> done(fixture.records.begin(),
                                fixture.records.begin() + static_cast<std::ptrdiff_t>(step.recordsDone));
    const std::string expected =
        parserEchoOf(done, done.size()) + step.before + step.message + kFailed + writerEchoOf(done, done.size());
    EXPECT_TRUE(sameBytes(expected, printed));
    EXPECT_EQ(failAt, asked) << "the parse stops at the failed allocation";
    ASSERT_TRUE(written) << "a failed parse still writes its record file";
    // Record by record: the file is exactly the completed records, in order.
    size_t at = 0;
    for (size_t i = 0; i < done.size(); ++i) {
      EXPECT_TRUE(sameBytes(done[i].bytes, bytes.substr(at, done[i].bytes.size()))) << "record " << i + 1;
      at += done[i].bytes.size();
    }
    EXPECT_EQ(at, bytes.size()) << "nothing after the completed records";
  }
}

TEST(AllocationFailure, DeathEveryAllocationInTurn) { sweepAllocations(kDeathTool, Table::kDeath, deathSteps()); }

TEST(AllocationFailure, TalkEveryAllocationInTurn) { sweepAllocations(kTalkTool, Table::kTalk, talkSteps()); }

TEST(AllocationFailure, CommandEveryAllocationInTurn) {
  sweepAllocations(kCommandTool, Table::kCommand, commandSteps());
}

TEST(AllocationFailure, CharacterEveryAllocationInTurn) {
  sweepAllocations(kCharacterTool, Table::kCharacter, characterSteps());
}

TEST(AllocationFailure, ClueEveryAllocationInTurn) { sweepAllocations(kClueTool, Table::kClue, clueSteps()); }

}  // namespace
}  // namespace xalhard
