// The identifier-list reader: items, end characters, the sentinel and failures.
#include "core/list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console.h"
#include "tests/support/messages.h"

namespace {

// Runs the identifier-list reader on byte strings and records all it leaves behind: the result,
// the linked identifiers, the console text and the unread bytes. The helper builds an arena, a
// head node and a source for each run and copies everything out before it releases them. One table
// covers normal and failing lists, and two further tests cover the longest item and a failing
// allocation.
struct ListRun {
  bool result;
  std::vector<uint32_t> identifiers;  // behind the head node
  std::string console;
  std::string rest;  // what the source still holds
};

ListRun readList(const std::string& bytes, char endCharacter, uint64_t failAt = 0) {
  XalSource source;
  xal::source_stream::openMemory(&source, bytes.data(), bytes.size(), 2);
  XalArena arena;
  xaltest::Console console;
  XalIDUnNode* head = xal::zero_alloc::record<XalIDUnNode>(&arena);
  // Set only after the head exists, which is why the head counts as allocation 1 and the first
  // item as 2. The default of 0 lets all allocations succeed.
  arena.failAt = failAt;
  ListRun run;
  run.result = fnXalEditUnNodeLink(&head, &source, endCharacter, &arena, console.out());
  EXPECT_EQ(head->identifier, 0u);
  // The walk starts behind the head, so the call must leave the pointer on the head node although
  // it receives its address; a pointer moved along the list would lose items here.
  for (const XalIDUnNode* n = head->next; n != nullptr; n = n->next) run.identifiers.push_back(n->identifier);
  run.console = console.text();
  for (int c; (c = xal::source_stream::peek(&source)) >= 0; ++source.pos) run.rest += static_cast<char>(c);
  xal::source_stream::close(&source);
  xal::zero_alloc::release(&arena);
  return run;
}

struct ListCase {
  const char* name;
  std::string bytes;
  char end;
  ListRun expected;
};

// The end character counts only where an item would begin. In 7, line feed, 8 it is part of the
// item, whose value is then 7, and the line feed after the comma ends the list. The sentinel ends
// the list with success and adds no node.
const ListCase kCases[] = {
    {"three items then the line feed", "1,2,3,\nnext", '\n', {true, {1, 2, 3}, "", "next"}},
    {"a lone comma is one empty item", ",\tx", '\t', {true, {0}, "", "x"}},
    {"keywords in any case", "alaqua,Hello,look,\n", '\n', {true, {0x08000001, 0x80030000, 0x40000008}, "", ""}},
    {"zero and no keyword stay as 0", "0,nobody,5,\n", '\n', {true, {0, 0, 5}, "", ""}},
    {"a line feed after a comma starts the next item when the end is a tab",
     "1,\n2,\tz",
     '\t',
     {true, {1, 2}, "", "z"}},
    {"the sentinel as an item", "1,END OF FILE,rest", '\n', {true, {1}, xaltest::kBreak, "rest"}},
    {"an item runs on past a line feed to the next comma", "7\n8,\n", '\n', {true, {7}, "", ""}},
    {"end of input right after a comma",
     "1,2,",
     '\n',
     {false, {1, 2}, "the file ended before END OF FILE followed by a tab\n", ""}},
    {"end of input inside an item",
     "1,2",
     '\n',
     {false, {1}, "the file ended before END OF FILE followed by a tab\n", ""}},
    {"an item longer than 79 characters",
     "1," + std::string(80, '9') + ",\n",
     '\n',
     {false, {1}, "a field is longer than 79 characters\n", std::string(1, '9') + ",\n"}},
};

TEST(ListReader, ReadsItemsUntilTheEndCharacter) {
  for (const ListCase& c : kCases) {
    const ListRun run = readList(c.bytes, c.end);
    EXPECT_EQ(run.result, c.expected.result) << c.name;
    EXPECT_EQ(run.identifiers, c.expected.identifiers) << c.name;
    EXPECT_EQ(run.console, c.expected.console) << c.name;
    // The unread bytes are compared after a success only, so the last value of a failing row has
    // no effect.
    if (c.expected.result) {
      EXPECT_EQ(run.rest, c.expected.rest) << c.name;
    }
  }
}

TEST(ListReader, ItemOf79CharactersFits) {
  // The leading zeros keep the value at 4, which can come out only if the 79th character was read.
  const ListRun run = readList(std::string(78, '0') + "4,\n", '\n');
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.identifiers, std::vector<uint32_t>{4});
}

TEST(ListReader, NodeAllocationFailureKeepsEarlierNodes) {
  // Allocation 2 is the list reader's first node; 4 is its third.
  const ListRun first = readList("1,2,3,\n", '\n', 2);
  EXPECT_FALSE(first.result);
  EXPECT_TRUE(first.identifiers.empty());
  EXPECT_EQ(first.console, xaltest::kNodeAlloc);
  const ListRun third = readList("1,2,3,\n", '\n', 4);
  EXPECT_FALSE(third.result);
  // Items 1 and 2 took allocations 2 and 3 and stay linked behind the head when the fourth fails.
  EXPECT_EQ(third.identifiers, (std::vector<uint32_t>{1, 2}));
}

}  // namespace
