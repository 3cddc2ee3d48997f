// One writer thread per stream, woken through an atomic state word: the
// filler hands over one buffer at a time and never waits while the writer is
// idle.
#include "out_background.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

enum XalWriterState : uint32_t { WRITER_IDLE, WRITER_BUSY, WRITER_STOP };

struct XalOutBackground {
  int fd = -1;
  char* spare = nullptr;  // the buffer not being filled; owned
  const char* job = nullptr;
  size_t jobSize = 0;
  std::atomic<uint32_t> state{WRITER_IDLE};
  bool truncateFirst = false;  // the file still holds its old bytes
  bool failed = false;         // set by the writer, read once it is idle
  bool started = false;
  pthread_t thread{};
};

namespace xal::out {

namespace {

bool writeEverything(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Cuts the file to nothing before its first bytes; false when it cannot be.
bool truncateOnce(XalOutBackground* bg) {
  if (!bg->truncateFirst) return true;
  bg->truncateFirst = false;
  return ::ftruncate(bg->fd, 0) == 0;
}

void* writerLoop(void* argument) {
  auto* bg = static_cast<XalOutBackground*>(argument);
  for (;;) {
    bg->state.wait(WRITER_IDLE, std::memory_order_acquire);
    if (bg->state.load(std::memory_order_acquire) == WRITER_STOP) return nullptr;
    if (!bg->failed && !(truncateOnce(bg) && writeEverything(bg->fd, bg->job, bg->jobSize))) bg->failed = true;
    bg->state.store(WRITER_IDLE, std::memory_order_release);
    bg->state.notify_one();
  }
}

void waitIdle(XalOutBackground* bg) {
  for (uint32_t s; (s = bg->state.load(std::memory_order_acquire)) != WRITER_IDLE;) {
    bg->state.wait(s, std::memory_order_acquire);
  }
}

// Writes the buffer on this thread: the writer was never started.
void writeHere(XalOut* out) {
  if (!truncateOnce(out->background)) out->failed = true;
  if (!out->failed && !writeEverything(out->fd, out->buffer, out->used)) out->failed = true;
  out->used = 0;
}

}  // namespace

bool writeInBackground(XalOut* out, bool truncateFirst) {
  if (out->buffer == nullptr || out->background != nullptr) return false;
  auto* bg = new (std::nothrow) XalOutBackground;
  if (bg == nullptr) return false;
  bg->spare = static_cast<char*>(std::malloc(out->capacity));
  if (bg->spare == nullptr) {
    delete bg;
    return false;
  }
  bg->fd = out->fd;
  bg->truncateFirst = truncateFirst;
  out->background = bg;
  return true;
}

void handOff(XalOut* out) {
  XalOutBackground* bg = out->background;
  if (!bg->started) {
    if (::pthread_create(&bg->thread, nullptr, writerLoop, bg) != 0) {
      writeHere(out);
      return;
    }
    bg->started = true;
  }
  waitIdle(bg);
  if (bg->failed) out->failed = true;
  if (out->failed || out->used == 0) {
    out->used = 0;
    return;
  }
  bg->job = out->buffer;
  bg->jobSize = out->used;
  bg->state.store(WRITER_BUSY, std::memory_order_release);
  bg->state.notify_one();
  out->buffer = bg->spare;
  bg->spare = const_cast<char*>(bg->job);
  out->used = 0;
}

bool drain(XalOut* out) {
  XalOutBackground* bg = out->background;
  if (!bg->started) {
    writeHere(out);
    return !out->failed;
  }
  handOff(out);
  waitIdle(bg);
  // What follows a drain may be written here, past the writer: the old bytes go first.
  if (bg->failed || !truncateOnce(bg)) out->failed = true;
  return !out->failed;
}

bool endBackground(XalOut* out) {
  XalOutBackground* bg = out->background;
  const bool ok = drain(out);
  if (bg->started) {
    bg->state.store(WRITER_STOP, std::memory_order_release);
    bg->state.notify_one();
    ::pthread_join(bg->thread, nullptr);
  }
  std::free(bg->spare);
  delete bg;
  out->background = nullptr;
  return ok;
}

}  // namespace xal::out
