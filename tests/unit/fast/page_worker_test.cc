// The page worker: advice it was given has been taken once drain or stop
// returns, whether it queued it or took it at once.
#include "core/fast/page_worker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/process.h"

namespace {

// Anonymous pages filled with a byte: handing them back leaves zeros, which
// shows that the advice was taken.
class Pages {
 public:
  explicit Pages(size_t count) : size_(count * static_cast<size_t>(::sysconf(_SC_PAGESIZE))) {
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    bytes_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    if (bytes_ != nullptr) std::memset(bytes_, 0xAB, size_);
  }
  ~Pages() {
    if (bytes_ != nullptr) ::munmap(bytes_, size_);
  }
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;
  char* page(size_t i) const { return bytes_ + i * static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }
  size_t pageSize() const { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }
  bool valid() const { return bytes_ != nullptr; }

 private:
  size_t size_;
  char* bytes_;
};

// More requests than the queue holds, so that some are taken at once.
constexpr size_t kRequests = 100;

TEST(PageWorker, EveryRequestIsTakenByTheTimeDrainReturns) {
  XalPageWorker* worker = xal::page_worker::start();
  ASSERT_NE(worker, nullptr);
  Pages pages(kRequests);
  ASSERT_TRUE(pages.valid());
  for (size_t i = 0; i < kRequests; i += 2)
    xal::page_worker::advise(worker, pages.page(i), pages.pageSize(), MADV_DONTNEED);
  xal::page_worker::drain(worker);
  for (size_t i = 0; i < kRequests; ++i) {
    ASSERT_EQ(static_cast<unsigned char>(pages.page(i)[0]), i % 2 == 0 ? 0u : 0xABu) << "page " << i;
  }
  xal::page_worker::stop(worker);
}

TEST(PageWorker, StopTakesWhatIsQueuedFirst) {
  XalPageWorker* worker = xal::page_worker::start();
  ASSERT_NE(worker, nullptr);
  Pages pages(8);
  ASSERT_TRUE(pages.valid());
  for (size_t i = 0; i < 8; ++i) xal::page_worker::advise(worker, pages.page(i), pages.pageSize(), MADV_DONTNEED);
  xal::page_worker::stop(worker);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(pages.page(i)[0], 0) << "page " << i;
}

TEST(PageWorker, WithoutAWorkerAdviceIsTakenAtOnce) {
  Pages pages(2);
  ASSERT_TRUE(pages.valid());
  xal::page_worker::advise(nullptr, pages.page(1), pages.pageSize(), MADV_DONTNEED);
  EXPECT_EQ(static_cast<unsigned char>(pages.page(0)[0]), 0xABu);
  EXPECT_EQ(pages.page(1)[0], 0);
  xal::page_worker::drain(nullptr);
  xal::page_worker::stop(nullptr);
}

// The worker of a mapping lives inside it: by the time stopAndUnmap hands
// the address range back, every piece of advice the worker still held has
// landed on the mapping. Populating a file's pages keeps the worker busy
// long enough that advice still queued at the unmap would find them gone.
TEST(PageWorker, AdviceQueuedForAMappingLandsBeforeItIsUnmapped) {
  constexpr size_t kPiece = size_t{2} << 20;
  constexpr size_t kPieces = 16;  // as many as the queue holds
  xaltest::TempDir dir;
  const std::string path = dir.file("pages");
  xaltest::writeFile(path, std::string(kPiece * kPieces, 'p'));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  for (int round = 0; round < 4; ++round) {
    void* map = ::mmap(nullptr, kPiece * kPieces, PROT_READ, MAP_PRIVATE, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* bytes = static_cast<char*>(map);
    if (::madvise(map, kPiece, MADV_POPULATE_READ) != 0) {
      ::munmap(map, kPiece * kPieces);
      ::close(fd);
      GTEST_SKIP() << "this system cannot populate pages on advice";
    }
    ::madvise(map, kPiece * kPieces, MADV_DONTNEED);
    XalPageWorker* worker = xal::page_worker::start();
    ASSERT_NE(worker, nullptr);
    for (size_t i = 0; i < kPieces; ++i)
      xal::page_worker::advise(worker, bytes + i * kPiece, kPiece, MADV_POPULATE_READ);
    EXPECT_TRUE(xal::page_worker::stopAndUnmap(&worker, map, kPiece * kPieces)) << "round " << round;
    EXPECT_EQ(worker, nullptr);
  }
  ::close(fd);
}

}  // namespace
