// One writer thread per stream. The filler queues full buffers in a short ring
// of jobs and goes on in a free buffer; it waits only when none is free.
#include "core/fast/out_background.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/fast/descriptor_out.h"
#include "core/fast/state_word.h"

namespace {

constexpr unsigned kRing = 16;              // jobs in flight at most: every buffer but the one being filled
constexpr uint32_t kNoMoreJobs = 1u << 31;  // in `queued`: the filler is done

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
  std::atomic<bool> failed{false};   // a write failed
  bool started = false;
  pthread_t thread{};
  // The filler's own bookkeeping.
  char* own = nullptr;    // the stream's first buffer, which it frees itself
  char* spare = nullptr;  // the second one, from malloc
  char* free[kRing] = {};
  unsigned freeCount = 0;
  uint32_t reclaimed = 0;  // jobs whose buffers are back in `free`
};

namespace xal::out_background {

namespace {

XalOutBackground* backgroundOf(const XalOut* out) { return xal::descriptor_out::descriptorOf(out)->background; }

void* writerLoop(void* argument) {
  auto* bg = static_cast<XalOutBackground*>(argument);
  for (uint32_t done = 0;;) {
    const uint32_t queued = bg->queued.load(std::memory_order_acquire);
    if ((queued & ~kNoMoreJobs) == done) {
      if ((queued & kNoMoreJobs) != 0) return nullptr;
      xal::state_word::waitWhile(&bg->queued, queued);
      continue;
    }
    const Job& job = bg->jobs[done % kRing];
    if (!bg->failed.load(std::memory_order_relaxed) && !xal::descriptor_out::writeFully(bg->fd, job.bytes, job.size)) {
      bg->failed.store(true, std::memory_order_relaxed);
    }
    xal::state_word::set(&bg->written, ++done);
  }
}

// Buffers whose jobs the writer has finished go back to the free list.
void reclaim(XalOutBackground* bg) {
  const uint32_t written = bg->written.load(std::memory_order_acquire);
  for (; bg->reclaimed != written; ++bg->reclaimed) bg->free[bg->freeCount++] = bg->jobs[bg->reclaimed % kRing].bytes;
}

// The buffer to fill next: a free one, or else the first the writer frees.
char* nextBuffer(XalOutBackground* bg) {
  for (;;) {
    reclaim(bg);
    if (bg->freeCount > 0) return bg->free[--bg->freeCount];
    xal::state_word::waitWhile(&bg->written, bg->reclaimed);
  }
}

// Returns once the writer has written every job handed over.
void waitForWriter(XalOutBackground* bg) {
  for (;;) {
    const uint32_t written = bg->written.load(std::memory_order_acquire);
    if (written == (bg->queued.load(std::memory_order_relaxed) & ~kNoMoreJobs)) break;
    xal::state_word::waitWhile(&bg->written, written);
  }
  reclaim(bg);
}

// Writes the buffer on this thread: the writer was never started.
void writeHere(XalOut* out) {
  if (!out->failed && !xal::descriptor_out::writeFully(backgroundOf(out)->fd, out->buffer, out->used))
    out->failed = true;
  out->used = 0;
}

}  // namespace

bool writeInBackground(XalOut* out) {
  XalDescriptorOut* record = xal::descriptor_out::descriptorOf(out);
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
  xal::state_word::set(&bg->queued, queued + 1);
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
  if (bg->failed.load(std::memory_order_relaxed)) out->failed = true;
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
  delete bg;
  xal::descriptor_out::descriptorOf(out)->background = nullptr;
  xal::descriptor_out::descriptorOf(out)->device.spill = nullptr;
  return ok;
}

}  // namespace xal::out_background
