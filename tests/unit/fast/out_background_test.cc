// The background writer: the same bytes in the same order as a plain stream,
// write errors reported where a plain stream reports them, and no thread left
// behind.
#include "core/fast/out_background.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/out_stream.h"
#include "tests/support/files.h"

namespace {

constexpr size_t kSmallBuffer = 4096;  // many hand-offs for a few hundred KB

int threadsOfProcess() {
  int count = 0;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(tasks);
  return count;
}

// A joined thread can still be listed for a moment after the join, while the
// kernel releases it: the count is read until it comes down to `expected`.
int threadsOnceSettledAt(int expected) {
  int count = threadsOfProcess();
  for (int tries = 0; count > expected && tries < 2000; ++tries) {
    ::usleep(5000);
    count = threadsOfProcess();
  }
  return count;
}

class BackgroundStream : public testing::Test {
 protected:
  void SetUp() override {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    fd_ = ::dup(fileno(file));
    std::fclose(file);
    ASSERT_TRUE(xal::descriptor_out::open(&out_, ::dup(fd_), kSmallBuffer));
    ASSERT_TRUE(xal::out_background::writeInBackground(&out_));
  }
  void TearDown() override {
    if (out_.device != nullptr) xal::out_stream::close(&out_);
    ::close(fd_);
  }
  int fd_ = -1;  // a second descriptor of the file, to read it back
  XalOut out_;
};

// Every way into the buffer, with pieces smaller than, as large as and far
// larger than a buffer, in an order that a lost or swapped buffer would show;
// returns the bytes written.
std::string writeMixedPieces(XalOut* out, int count) {
  std::string expected;
  for (int i = 0; i < count; ++i) {
    const std::string piece(static_cast<size_t>(i % 7 == 0 ? (i * 37) % 10000 : i % 300),
                            static_cast<char>('a' + i % 26));
    xal::out_stream::word(out, static_cast<uint32_t>(i));
    expected.append(reinterpret_cast<const char*>(&i), 4);
    xal::out_stream::text(out, piece);
    expected += piece;
    xal::out_stream::textWithNul(out, XalText{piece.data(), piece.size()});
    expected += piece + std::string(1, '\0');
    if (char* at = xal::out_stream::reserve(out, 3)) {
      at[0] = '<';
      at[1] = static_cast<char>('0' + i % 10);
      at[2] = '>';
      xal::out_stream::commit(out, at + 3);
    }
    expected += std::string("<") + static_cast<char>('0' + i % 10) + ">";
    xal::out_stream::byte(out, '\n');
    expected += '\n';
  }
  return expected;
}

TEST_F(BackgroundStream, WritesEveryPieceInOrder) {
  const std::string expected = writeMixedPieces(&out_, 3000);
  ASSERT_GT(expected.size(), kSmallBuffer * 100);
  EXPECT_TRUE(xal::out_stream::close(&out_));
  EXPECT_TRUE(xaltest::readDescriptor(fd_) == expected);
}

TEST_F(BackgroundStream, FlushPutsEverythingInTheFileAndWritingGoesOn) {
  const std::string first(kSmallBuffer * 3 + 5, 'x');
  xal::out_stream::text(&out_, first);
  xal::out_stream::text(&out_, "tail");
  EXPECT_TRUE(xal::out_stream::flush(&out_));
  EXPECT_EQ(xaltest::readDescriptor(fd_), first + "tail");
  xal::out_stream::text(&out_, "more");
  EXPECT_TRUE(xal::out_stream::close(&out_));
  EXPECT_EQ(xaltest::readDescriptor(fd_), first + "tailmore");
}

TEST_F(BackgroundStream, ThreadStartsWithTheFirstFullBufferAndEndsAtClose) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer starts threads of its own";
#endif
  const int before = threadsOfProcess();
  xal::out_stream::text(&out_, "small");
  EXPECT_TRUE(xal::out_stream::flush(&out_));
  EXPECT_EQ(threadsOfProcess(), before);
  xal::out_stream::text(&out_, std::string(kSmallBuffer * 2, 'y'));
  EXPECT_EQ(threadsOfProcess(), before + 1);
  EXPECT_TRUE(xal::out_stream::close(&out_));
  EXPECT_EQ(threadsOnceSettledAt(before), before);
}

// A full device fails every write: the failure comes back from flush and
// close whether or not the writer ever ran.
TEST(BackgroundStreamFailure, WriteErrorComesBackFromFlushAndClose) {
  for (const size_t size : {size_t{10}, kSmallBuffer * 50}) {
    SCOPED_TRACE(size);
    XalOut out;
    ASSERT_TRUE(xal::descriptor_out::open(&out, ::open("/dev/full", O_WRONLY | O_CLOEXEC), kSmallBuffer));
    ASSERT_TRUE(xal::out_background::writeInBackground(&out));
    xal::out_stream::text(&out, std::string(size, 'z'));
    EXPECT_FALSE(xal::out_stream::flush(&out));
    xal::out_stream::text(&out, "after the failure");
    EXPECT_FALSE(xal::out_stream::close(&out));
  }
}

}  // namespace
