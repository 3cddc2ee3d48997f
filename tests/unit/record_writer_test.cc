// The writer's frame: the walk, the missing stream and the dispatch on the kind.
#include "core/record_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/console.h"
#include "tests/support/messages.h"

namespace {

// Drives the list writer with a small hand-made record type and captures what reaches the file and
// the console as two strings. writeFake leaves a different trace on the two streams, so the
// strings show which records were visited, in what order and with which streams. Most tests go
// through writeList; the last one calls the layout's writeRecord and the walk directly.
struct FakeNode {
  uint32_t value;
  FakeNode* next;
};

// The value goes out before the echo. When one console serves as both streams, that order is what
// makes record 3 read as its four bytes followed by "echo".
void writeFake(const FakeNode* record, XalOut* file, XalOut* console) {
  if (file != nullptr) xal::out_stream::word(file, record->value);
  if (console != nullptr) xal::out_stream::text(console, "echo\n");
}

constexpr uint32_t kFakeKind = KIND_DEATH;
// The last member decides whether a walk without a file echoes: with true it prints a line per
// record, with false, as in the silent layout below, nothing.
const XalLayout<FakeNode> kFakeLayout{kFakeKind, writeFake, true};

struct Written {
  std::string file;
  std::string console;
};

Written writeList(uint32_t kind, const FakeNode* first, bool withStream = true) {
  xaltest::Console file;
  xaltest::Console console;
  EXPECT_EQ(fnXalEditWriteList(kind, first, withStream ? file.out() : nullptr, kFakeLayout, console.out()), 255);
  return {file.text(), console.text()};
}

// Defined from last to first so that a node can point at one that already exists. Starting at
// first gives 1, 2, 3; starting at third gives a list of one.
FakeNode third{3, nullptr};
FakeNode second{2, &third};
FakeNode first{1, &second};

TEST(RecordWriter, WritesEveryRecordInListOrderBackToBack) {
  const Written w = writeList(kFakeKind, &first);
  // The length is given because the words contain zero bytes, at which a plain literal would end.
  // Three records of four bytes, low byte first, make 12.
  EXPECT_EQ(w.file, std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12));
  EXPECT_EQ(w.console, "echo\necho\necho\n");
}

TEST(RecordWriter, EmptyListWritesAndPrintsNothing) {
  for (uint32_t kind : {kFakeKind, KIND_ROOM, KIND_TALK}) {
    const Written w = writeList(kind, nullptr);
    EXPECT_EQ(w.file, "");
    EXPECT_EQ(w.console, "");
  }
}

TEST(RecordWriter, RoomKindPrintsItsMessageOnceAndWritesNothing) {
  const Written w = writeList(KIND_ROOM, &first);
  EXPECT_EQ(w.file, "");
  EXPECT_EQ(w.console, xaltest::kRoomNotImplemented);
}

TEST(RecordWriter, KindWithoutLayoutEndsAtOnce) {
  for (uint32_t kind : {KIND_COMMAND, KIND_TALK, 0u, 0x12345678u}) {
    const Written w = writeList(kind, &first);
    EXPECT_EQ(w.file, "") << kind;
    EXPECT_EQ(w.console, "") << kind;
  }
}

TEST(RecordWriter, NoStreamMeansTheConsole) {
  const Written w = writeList(kFakeKind, &third, false);
  EXPECT_EQ(w.file, "");
  // Four bytes of the value and five of "echo" with its line feed make 9, all on the console.
  EXPECT_EQ(w.console, std::string("\x03\0\0\0echo\n", 9));
}

// Records written to their file as they complete are echoed after the verdict
// by a walk without a file: the same bytes and lines as one walk with both.
TEST(RecordWriter, RecordsWrittenEarlyAreEchoedByAWalkWithoutAFile) {
  xaltest::Console file;
  xaltest::Console console;
  for (const FakeNode* r = &first; r != nullptr; r = r->next) {
    kFakeLayout.writeRecord(r, file.out(), nullptr);
  }
  EXPECT_EQ(console.text(), "");
  xal::record_writer::walk(kFakeKind, &first, nullptr, kFakeLayout, console.out());
  const Written together = writeList(kFakeKind, &first);
  EXPECT_EQ(file.text(), together.file);
  EXPECT_EQ(console.text(), together.console);

  const XalLayout<FakeNode> silent{kFakeKind, writeFake, false};
  xaltest::Console quiet;
  xal::record_writer::walk(kFakeKind, &first, nullptr, silent, quiet.out());
  EXPECT_EQ(quiet.text(), "");
}

}  // namespace
