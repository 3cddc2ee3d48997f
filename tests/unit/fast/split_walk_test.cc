// The walk after the verdict split in two halves on helper threads writes
// exactly what one walk writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fast_run.h"
#include "parallel_echo.h"
#include "record_writer.h"
#include "support/console.h"

namespace {

struct FakeNode {
  uint32_t value;
  FakeNode* next;
};

constexpr uint32_t kFakeKind = KIND_DEATH;
// An echo that tells records apart, and a long one now and then, so that a
// batch lost, repeated or swapped shows.
void writeNumbered(const FakeNode* record, XalOut* file, XalOut* console) {
  if (file != nullptr) xal::out::word(file, record->value);
  if (console == nullptr) return;
  xal::out::decimal(console, record->value);
  if (record->value % 97 == 0) xal::out::text(console, std::string(100000, 'L'));
  xal::out::byte(console, '\n');
}

const XalLayout<FakeNode> kNumberedLayout{kFakeKind, writeNumbered, true};

// The echo formatted a batch at a time on helper threads and the record bytes
// on a side thread give what one walk gives, for lists that end anywhere
// around a batch's edge.
TEST(RecordWriter, BothHalvesAtOnceWriteWhatOneWalkWrites) {
  const size_t batch = xal::echo::kBatchRecords;
  for (const size_t count : {size_t{0}, size_t{1}, batch - 1, batch, batch + 1, 2 * batch, 2 * batch + 1,
                             3 * batch, 5 * batch + 7}) {
    SCOPED_TRACE(count);
    std::vector<FakeNode> nodes(count + 1);
    for (size_t i = 0; i < count; ++i) nodes[i] = FakeNode{static_cast<uint32_t>(i + 1), &nodes[i + 1]};
    const FakeNode* list = count > 0 ? &nodes[0] : nullptr;
    if (count > 0) nodes[count - 1].next = nullptr;
    xaltest::Console oneFile, oneConsole, twoFile, twoConsole;
    xal::writer::walk(kFakeKind, list, oneFile.out(), kNumberedLayout, oneConsole.out());
    const XalRecordWalk records = xal::writer::recordWalkOf(kFakeKind, list, kNumberedLayout);
    xal::fast::walkBothHalvesAtOnce(&records, twoFile.out(), twoConsole.out(), nullptr);
    EXPECT_TRUE(twoFile.text() == oneFile.text());
    EXPECT_TRUE(twoConsole.text() == oneConsole.text());
    EXPECT_EQ(oneFile.text().size(), 4 * count);
  }
}

}  // namespace
