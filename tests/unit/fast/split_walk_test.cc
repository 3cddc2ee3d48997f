// A layout's two halves walked at once (the echo formatted a batch at a time
// on helper threads, the record bytes on a side thread) write what one walk
// writes: the same record bytes and the same echo lines, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fast/fast_run.h"
#include "core/fast/parallel_echo.h"
#include "core/record_writer.h"
#include "tests/support/console.h"
#include "tests/support/files.h"
#include "tools/character/character.h"

namespace {

struct Written {
  std::string file;
  std::string console;
};

template <class Node>
Written oneWalk(uint32_t kind, const Node* list, const XalLayout<Node>& layout) {
  xaltest::Console file, console;
  xal::record_writer::walk(kind, list, file.out(), layout, console.out());
  return {file.text(), console.text()};
}

template <class Node>
Written bothHalvesAtOnce(uint32_t kind, const Node* list, const XalLayout<Node>& layout) {
  xaltest::Console file, console;
  const XalRecordWalk records = xal::record_writer::recordWalkOf(kind, list, layout);
  xal::fast::walkBothHalvesAtOnce(&records, file.out(), console.out(), nullptr);
  return {file.text(), console.text()};
}

struct NumberedNode {
  uint32_t value;
  NumberedNode* next;
};

// An echo that tells records apart, and a long one now and then, so that a
// batch lost, repeated or swapped shows.
void writeNumbered(const NumberedNode* record, XalOut* file, XalOut* console) {
  if (file != nullptr) xal::out_stream::word(file, record->value);
  if (console == nullptr) return;
  xal::out_stream::decimal(console, record->value);
  if (record->value % 97 == 0) xal::out_stream::text(console, std::string(100000, 'L'));
  xal::out_stream::byte(console, '\n');
}

const XalLayout<NumberedNode> kNumberedLayout{KIND_DEATH, writeNumbered, true};

// Character records of a parse, with every line of their echo, node addresses
// included, for a list large enough to fill many buffers.
std::string characterTable() {
  std::string table;
  for (int i = 0; i < 20000; ++i) {
    table += std::to_string(i + 1) + "\tname" + std::to_string(i) + "\tdescription of " + std::to_string(i) +
             "\nover two lines\t" + std::to_string(i) + ",0," + std::to_string(i * 3) + ",\n";
  }
  return table + "END OF FILE\t";
}

TEST(RecordWriter, BothHalvesAtOnceWriteWhatOneWalkWrites) {
  // Lists that end anywhere around a batch's edge.
  const size_t batch = xal::parallel_echo::kBatchRecords;
  for (const size_t count :
       {size_t{0}, size_t{1}, batch - 1, batch, batch + 1, 2 * batch, 2 * batch + 1, 3 * batch, 5 * batch + 7}) {
    SCOPED_TRACE(count);
    std::vector<NumberedNode> nodes(count + 1);
    for (size_t i = 0; i < count; ++i) nodes[i] = NumberedNode{static_cast<uint32_t>(i + 1), &nodes[i + 1]};
    const NumberedNode* list = count > 0 ? &nodes[0] : nullptr;
    if (count > 0) nodes[count - 1].next = nullptr;
    const Written one = oneWalk(KIND_DEATH, list, kNumberedLayout);
    const Written two = bothHalvesAtOnce(KIND_DEATH, list, kNumberedLayout);
    EXPECT_TRUE(two.file == one.file);
    EXPECT_TRUE(two.console == one.console);
    EXPECT_EQ(one.file.size(), 4 * count);
  }

  SCOPED_TRACE("character records of a parse");
  xaltest::TempDir dir;
  const std::string source = dir.file("characters.txt");
  xaltest::writeFile(source, characterTable());
  XalArena arena;
  xaltest::Console parseConsole;
  XalEnv env{&arena, parseConsole.out()};
  XalCharacterNode head{};
  XalCharacterNode* list = &head;
  ASSERT_EQ(kCharacterTool.readFile(&list, source.c_str(), &env), XAL_PARSE_OK);
  const Written one = oneWalk(kCharacterTool.kind, head.next, *kCharacterTool.layout);
  const Written two = bothHalvesAtOnce(kCharacterTool.kind, head.next, *kCharacterTool.layout);
  EXPECT_GT(one.file.size(), size_t{20000} * 30);
  EXPECT_TRUE(two.file == one.file);
  EXPECT_TRUE(two.console == one.console);
  xal::zero_alloc::release(&arena);
}

}  // namespace
