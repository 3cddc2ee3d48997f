// One writer thread per stream. The filler queues full buffers in a short ring
// of jobs and goes on in a free buffer; it waits only when none is free. While
// the writer cuts the old bytes of the file, which takes about as long as
// writing that many, a few extra buffers let the filler go on meanwhile.
#include "out_background.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "descriptor_out.h"
#include "state_word.h"

namespace {

constexpr unsigned kRing = 16;               // jobs in flight at most: every buffer but the one being filled
constexpr unsigned kMostExtras = kRing - 2;  // beside the stream's own buffer and the spare
constexpr size_t kOldBytesPerExtra = 8;      // an extra buffer for every eight of its size of old bytes
constexpr uint32_t kNoMoreJobs = 1u << 31;   // in `queued`: the filler is done

struct Job {
  char* bytes;
  size_t size;
};

}  // namespace

struct XalOutBackground {
  int fd = -1;
  size_t bufferSize = 0;
  Job jobs[kRing] = {};
  std::atomic<uint32_t> queued{0};   // jobs handed over, with kNoMoreJobs once the filler is done
  std::atomic<uint32_t> written{0};  // jobs the writer has finished
  std::atomic<uint32_t> cutting{0};  // 1 while the old bytes are still in the file
  std::atomic<bool> failed{false};   // a write or the cut failed
  bool truncateFirst = false;        // the file still holds its old bytes
  bool started = false;
  pthread_t thread{};
  // The filler's own bookkeeping.
  char* own = nullptr;    // the stream's first buffer, which it frees itself
  char* spare = nullptr;  // the second one, from malloc
  char* free[kRing] = {};
  unsigned freeCount = 0;
  uint32_t reclaimed = 0;  // jobs whose buffers are back in `free`
  char* extras = nullptr;  // one mapping for the extra buffers, made when first needed
  unsigned extraLimit = 0;
  unsigned extrasUsed = 0;
};

namespace xal::out {

namespace {

XalOutBackground* backgroundOf(const XalOut* out) { return descriptorOf(out)->background; }

// Cuts the file to nothing before its first bytes; false when it cannot be.
bool truncateOnce(XalOutBackground* bg) {
  if (!bg->truncateFirst) return true;
  bg->truncateFirst = false;
  return ::ftruncate(bg->fd, 0) == 0;
}

void* writerLoop(void* argument) {
  auto* bg = static_cast<XalOutBackground*>(argument);
  if (!truncateOnce(bg)) bg->failed.store(true, std::memory_order_relaxed);
  xal::state::set(&bg->cutting, 0);
  for (uint32_t done = 0;;) {
    const uint32_t queued = bg->queued.load(std::memory_order_acquire);
    if ((queued & ~kNoMoreJobs) == done) {
      if ((queued & kNoMoreJobs) != 0) return nullptr;
      xal::state::waitWhile(&bg->queued, queued);
      continue;
    }
    const Job& job = bg->jobs[done % kRing];
    if (!bg->failed.load(std::memory_order_relaxed) && !writeFully(bg->fd, job.bytes, job.size)) {
      bg->failed.store(true, std::memory_order_relaxed);
    }
    xal::state::set(&bg->written, ++done);
  }
}

// Buffers whose jobs the writer has finished go back to the free list.
void reclaim(XalOutBackground* bg) {
  const uint32_t written = bg->written.load(std::memory_order_acquire);
  for (; bg->reclaimed != written; ++bg->reclaimed) bg->free[bg->freeCount++] = bg->jobs[bg->reclaimed % kRing].bytes;
}

// An extra buffer while the writer still cuts the old bytes, or nullptr.
char* extraBuffer(XalOutBackground* bg) {
  if (bg->extrasUsed == bg->extraLimit || bg->cutting.load(std::memory_order_acquire) == 0) return nullptr;
  if (bg->extras == nullptr) {
    const size_t size = bg->extraLimit * bg->bufferSize;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      bg->extraLimit = 0;
      return nullptr;
    }
    bg->extras = static_cast<char*>(memory);
  }
  return bg->extras + bg->extrasUsed++ * bg->bufferSize;
}

// The buffer to fill next: a free one, an extra one, or else the first the writer frees.
char* nextBuffer(XalOutBackground* bg) {
  for (;;) {
    reclaim(bg);
    if (bg->freeCount > 0) return bg->free[--bg->freeCount];
    if (char* extra = extraBuffer(bg)) return extra;
    xal::state::waitWhile(&bg->written, bg->reclaimed);
  }
}

// Returns once the writer has written every job handed over and cut the old bytes.
void waitForWriter(XalOutBackground* bg) {
  xal::state::waitWhile(&bg->cutting, 1);
  for (;;) {
    const uint32_t written = bg->written.load(std::memory_order_acquire);
    if (written == (bg->queued.load(std::memory_order_relaxed) & ~kNoMoreJobs)) break;
    xal::state::waitWhile(&bg->written, written);
  }
  reclaim(bg);
}

// Writes the buffer on this thread: the writer was never started.
void writeHere(XalOut* out) {
  if (!truncateOnce(backgroundOf(out))) out->failed = true;
  if (!out->failed && !writeFully(backgroundOf(out)->fd, out->buffer, out->used)) out->failed = true;
  out->used = 0;
}

// Extra buffers for the time the writer spends cutting `fd`'s old bytes.
unsigned extrasFor(int fd, size_t bufferSize) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size <= 0) return 0;
  const size_t extras = static_cast<size_t>(info.st_size) / kOldBytesPerExtra / bufferSize;
  return extras < kMostExtras ? static_cast<unsigned>(extras) : kMostExtras;
}

}  // namespace

bool writeInBackground(XalOut* out, bool truncateFirst) {
  XalDescriptorOut* record = descriptorOf(out);
  if (record == nullptr || out->buffer == nullptr || record->background != nullptr) return false;
  auto* bg = new (std::nothrow) XalOutBackground;
  if (bg == nullptr) return false;
  bg->spare = static_cast<char*>(std::malloc(out->capacity));
  if (bg->spare == nullptr) {
    delete bg;
    return false;
  }
  bg->fd = record->fd;
  bg->bufferSize = out->capacity;
  bg->truncateFirst = truncateFirst;
  bg->cutting.store(truncateFirst ? 1 : 0, std::memory_order_relaxed);
  bg->extraLimit = truncateFirst ? extrasFor(record->fd, out->capacity) : 0;
  bg->own = out->buffer;
  bg->free[bg->freeCount++] = bg->spare;
  record->background = bg;
  record->device.spill = handOff;
  return true;
}

void handOff(XalOut* out) {
  XalOutBackground* bg = backgroundOf(out);
  if (!bg->started) {
    if (::pthread_create(&bg->thread, nullptr, writerLoop, bg) != 0) {
      writeHere(out);
      return;
    }
    bg->started = true;
  }
  if (bg->failed.load(std::memory_order_relaxed)) out->failed = true;
  if (out->failed || out->used == 0) {
    out->used = 0;
    return;
  }
  const uint32_t queued = bg->queued.load(std::memory_order_relaxed);
  bg->jobs[queued % kRing] = Job{out->buffer, out->used};
  xal::state::set(&bg->queued, queued + 1);
  out->buffer = nextBuffer(bg);
  out->used = 0;
}

bool drain(XalOut* out) {
  XalOutBackground* bg = backgroundOf(out);
  if (!bg->started) {
    writeHere(out);
    return !out->failed;
  }
  handOff(out);
  waitForWriter(bg);
  // What follows a drain may be written here, past the writer: the old bytes go first.
  if (bg->failed.load(std::memory_order_relaxed) || !truncateOnce(bg)) out->failed = true;
  return !out->failed;
}

bool endBackground(XalOut* out) {
  XalOutBackground* bg = backgroundOf(out);
  const bool ok = drain(out);
  if (bg->started) {
    bg->queued.fetch_or(kNoMoreJobs, std::memory_order_release);
    bg->queued.notify_all();
    ::pthread_join(bg->thread, nullptr);
  }
  // Every buffer is free again and empty: the stream keeps the one it came with.
  out->buffer = bg->own;
  std::free(bg->spare);
  if (bg->extras != nullptr) ::munmap(bg->extras, bg->extraLimit * bg->bufferSize);
  delete bg;
  descriptorOf(out)->background = nullptr;
  descriptorOf(out)->device.spill = nullptr;
  return ok;
}

}  // namespace xal::out
