// Record files that cannot be written or opened, and sources that are no
// regular file, end to end against the built compilers: the console says so
// after the verdict (and after the character writer's echo), the exit status
// stays 0, nothing goes to standard error, and an incomplete regular record
// file is removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/hardening/hardening_support.h"
#include "tests/support/process.h"

namespace xalhard {
namespace {

// A full device to write the record file to. A private node of the full
// device in `dir` when one can be made and used, so that a compiler that
// wrongly removed it would remove nothing of the system's; else /dev/full.
std::string fullDevice(const xaltest::TempDir& dir) {
  const std::string node = dir.file("full");
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
    const int fd = ::open(node.c_str(), O_WRONLY);
    const bool full = fd >= 0 && ::write(fd, "x", 1) < 0 && errno == ENOSPC;
    if (fd >= 0) ::close(fd);
    if (full) return node;
    ::unlink(node.c_str());
  }
  return "/dev/full";
}

bool isCharacterDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

class FileHandling : public testing::TestWithParam<Table> {};

// A small source, and one large enough for helper threads, whose record
// file's writer thread then meets the error.
TEST_P(FileHandling, FullDeviceReportsTheWriteErrorAfterTheWriterEcho) {
  const Table table = GetParam();
  for (const Fixture& f : {smallFixture(table), largeFixture(table, size_t{9} << 20, 90000)}) {
    SCOPED_TRACE(f.records.size());
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("source.txt"), f.source);
    const std::string device = fullDevice(dir);
    const auto r = runCompiler(table, {"source.txt", device}, dir.path());
    EXPECT_EQ(0, r.exitStatus);
    EXPECT_EQ(0, r.signal);
    EXPECT_EQ("", r.err);
    const Outcome full = succeeded(f.records, f.parserTail);
    EXPECT_TRUE(sameBytes(full.console + kOutputWriteFailed, maskAddresses(r.out)));
    EXPECT_TRUE(isCharacterDevice(device)) << "a record file that is no regular file is left in place";
  }
}

TEST_P(FileHandling, EmptyRecordListOnFullDeviceWritesNothingAndReportsNothing) {
  const Table table = GetParam();
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("source.txt"), "END OF FILE\t");
  const std::string device = fullDevice(dir);
  const auto r = runCompiler(table, {"source.txt", device}, dir.path());
  EXPECT_EQ(0, r.exitStatus);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(kBreak + kDidntFail, r.out);
}

// The record file's writes fail part-way (small records: when it is closed;
// large ones: while the writer is still writing; a source large enough for
// helper threads: on the record file's own writer thread): the incomplete
// file is removed, also when it existed before the run.
TEST_P(FileHandling, IncompleteRegularRecordFileIsRemoved) {
  const Table table = GetParam();
  struct Size {
    const char* what;
    size_t bytes;
    size_t perRecord;
    rlim_t limit;
  };
  for (const Size& size : {Size{"small", 3000, 700, 1024}, Size{"large", 700000, 90000, 300000},
                           Size{"large source", size_t{9} << 20, 90000, 2u << 20}}) {
    SCOPED_TRACE(size.what);
    const Fixture f = largeFixture(table, size.bytes, size.perRecord);
    ASSERT_GT(bytesOf(f.records, f.records.size()).size(), size.limit);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("source.txt"), f.source);
    xaltest::writeFile(dir.file("out.dat"), "an older record file");
    const auto r = runCompiler(table, {"source.txt", "out.dat"}, dir.path(), fileSizeLimitedTo(size.limit));
    EXPECT_EQ(0, r.exitStatus);
    EXPECT_EQ(0, r.signal);
    EXPECT_EQ("", r.err);
    const Outcome full = succeeded(f.records, f.parserTail);
    EXPECT_TRUE(sameBytes(full.console + kOutputWriteFailed, maskAddresses(r.out)));
    EXPECT_EQ(std::vector<std::string>{"source.txt"}, xaltest::listFiles(dir.path()));
  }
}

// The limit alone is harmless: a record file that fits is written whole.
TEST_P(FileHandling, RecordFileWithinTheSizeLimitIsKept) {
  const Table table = GetParam();
  const Fixture f = smallFixture(table);
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("source.txt"), f.source);
  const Outcome full = succeeded(f.records, f.parserTail);
  const auto r = runCompiler(table, {"source.txt", "out.dat"}, dir.path(),
                             fileSizeLimitedTo(static_cast<rlim_t>(full.records.size())));
  EXPECT_EQ(0, r.exitStatus);
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(sameBytes(full.console, maskAddresses(r.out)));
  EXPECT_TRUE(sameBytes(full.records, xaltest::readFile(dir.file("out.dat"))));
}

TEST_P(FileHandling, RecordFileInAMissingFolderIsNotOpened) {
  const Table table = GetParam();
  const Fixture f = smallFixture(table);
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("source.txt"), f.source);
  const auto r = runCompiler(table, {"source.txt", dir.file("missing/out.dat")}, dir.path());
  EXPECT_EQ(0, r.exitStatus);
  EXPECT_EQ("", r.err);
  // The parser's echo and the verdict, then the message; the writer never runs.
  EXPECT_EQ(parserEchoOf(f.records, f.records.size()) + f.parserTail + kDidntFail + kOutputOpenFailed, r.out);
  EXPECT_EQ(std::vector<std::string>{"source.txt"}, xaltest::listFiles(dir.path()));
}

TEST_P(FileHandling, SourceThatIsAFolderCannotBeOpened) {
  const Table table = GetParam();
  xaltest::TempDir dir;
  ASSERT_EQ(0, ::mkdir(dir.file("tables").c_str(), 0755));
  xaltest::writeFile(dir.file("out.dat"), "an older record file");
  const auto r = runCompiler(table, {"tables", "out.dat"}, dir.path());
  EXPECT_EQ(0, r.exitStatus);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(kOpenFailed + kFailed, r.out);
  bool exists = false;
  EXPECT_EQ("", xaltest::readFile(dir.file("out.dat"), &exists)) << "the record file is still created, empty";
  EXPECT_TRUE(exists);
}

// The source is read and closed before the record file is opened, so the
// record file may take the source's own name: it then holds the records. A
// source large enough for helper threads too, however early the old bytes of
// another record file would go.
TEST_P(FileHandling, RecordFileOverItsOwnSource) {
  const Table table = GetParam();
  for (const Fixture& f :
       {smallFixture(table), largeFixture(table, 400000, 30000), largeFixture(table, size_t{9} << 20, 90000)}) {
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("source.txt"), f.source);
    const auto r = runCompiler(table, {"source.txt", "source.txt"}, dir.path());
    EXPECT_EQ(0, r.exitStatus);
    EXPECT_EQ("", r.err);
    const Outcome full = succeeded(f.records, f.parserTail);
    EXPECT_TRUE(sameBytes(full.console, maskAddresses(r.out)));
    EXPECT_TRUE(sameBytes(full.records, xaltest::readFile(dir.file("source.txt"))));
  }
}

// An old record file much longer than the new records, of a large source:
// nothing of it is left, whether it is emptied before, during or after the
// parse; the same when the parse fails.
TEST_P(FileHandling, LongerOldRecordFileOfALargeSourceIsCut) {
  const Table table = GetParam();
  const Fixture f = largeFixture(table, size_t{9} << 20, 90000);
  const std::string old(size_t{24} << 20, 'x');
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("source.txt"), f.source);
  xaltest::writeFile(dir.file("out.dat"), old);
  const auto r = runCompiler(table, {"source.txt", "out.dat"}, dir.path());
  EXPECT_EQ(0, r.exitStatus);
  EXPECT_EQ("", r.err);
  const Outcome full = succeeded(f.records, f.parserTail);
  EXPECT_TRUE(sameBytes(full.console, maskAddresses(r.out)));
  EXPECT_TRUE(sameBytes(full.records, xaltest::readFile(dir.file("out.dat"))));

  // Without its closing line the parse fails at the very end.
  const std::string unclosed = f.source.substr(0, f.source.rfind("END OF FILE"));
  xaltest::writeFile(dir.file("unclosed.txt"), unclosed);
  xaltest::writeFile(dir.file("out.dat"), old);
  const auto failed = runCompiler(table, {"unclosed.txt", "out.dat"}, dir.path());
  EXPECT_EQ(0, failed.exitStatus);
  const Outcome cut = failedWith(f.records, kEndedEarly);
  EXPECT_TRUE(sameBytes(cut.console, maskAddresses(failed.out)));
  EXPECT_TRUE(sameBytes(cut.records, xaltest::readFile(dir.file("out.dat"))));
}

// Runs `body` with this process, and so the compilers it starts, allowed one
// processor only (where a run does everything on its parse's thread).
template <class Body>
void onOneProcessor(Body body) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  body();
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
}

// An old record file of a large source is written over in place and cut to
// the new length at the close: whatever its old length and bytes, on one
// processor and on several, the file holds exactly the new records.
TEST_P(FileHandling, OldRecordFileOfALargeSourceHoldsOnlyTheNewRecords) {
  const Table table = GetParam();
  const Fixture f = largeFixture(table, size_t{9} << 20, 90000);
  const Outcome full = succeeded(f.records, f.parserTail);
  std::string inverted = full.records;
  for (char& c : inverted) c = static_cast<char>(~c);
  const std::string olds[] = {"", std::string(size_t{1} << 20, 'x'), inverted, inverted + "tail of old bytes"};
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("source.txt"), f.source);
  for (const bool one : {false, true}) {
    for (const std::string& old : olds) {
      SCOPED_TRACE(testing::Message() << "old file of " << old.size() << " bytes" << (one ? ", one processor" : ""));
      xaltest::writeFile(dir.file("out.dat"), old);
      xaltest::RunResult r;
      const auto compile = [&] { r = runCompiler(table, {"source.txt", "out.dat"}, dir.path()); };
      if (one) {
        onOneProcessor(compile);
      } else {
        compile();
      }
      EXPECT_EQ(0, r.exitStatus);
      EXPECT_EQ("", r.err);
      EXPECT_TRUE(sameBytes(full.console, maskAddresses(r.out)));
      EXPECT_TRUE(sameBytes(full.records, xaltest::readFile(dir.file("out.dat"))));
    }
  }
}

// A source that is no regular file: a pipe gives the same run as the file,
// and a device with no bytes is an empty source.
TEST_P(FileHandling, SourceThatIsAPipeOrADevice) {
  const Table table = GetParam();
  const Fixture f = smallFixture(table);
  xaltest::TempDir dir;
  const auto piped = runCompiler(table, {"/dev/stdin", "out.dat"}, dir.path(), fedWith(f.source));
  EXPECT_EQ(0, piped.exitStatus);
  EXPECT_EQ("", piped.err);
  const Outcome full = succeeded(f.records, f.parserTail);
  EXPECT_TRUE(sameBytes(full.console, maskAddresses(piped.out)));
  EXPECT_TRUE(sameBytes(full.records, xaltest::readFile(dir.file("out.dat"))));

  const auto empty = runCompiler(table, {"/dev/null", "out.dat"}, dir.path());
  EXPECT_EQ(0, empty.exitStatus);
  EXPECT_EQ("", empty.err);
  EXPECT_EQ(kEndedEarly + kFailed, empty.out);
  bool exists = false;
  EXPECT_EQ("", xaltest::readFile(dir.file("out.dat"), &exists));
  EXPECT_TRUE(exists);
}

INSTANTIATE_TEST_SUITE_P(Tables, FileHandling, testing::ValuesIn(kAllTables),
                         [](const testing::TestParamInfo<Table>& p) { return tableName(p.param); });

}  // namespace
}  // namespace xalhard
