// One writer thread per stream, woken through an atomic state word: the
// filler hands over one buffer at a time and never waits while the writer is
// idle.
#include "out_background.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "state_word.h"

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

// Cuts the file to nothing before its first bytes; false when it cannot be.
bool truncateOnce(XalOutBackground* bg) {
  if (!bg->truncateFirst) return true;
  bg->truncateFirst = false;
  return ::ftruncate(bg->fd, 0) == 0;
}

void* writerLoop(void* argument) {
  auto* bg = static_cast<XalOutBackground*>(argument);
  for (;;) {
    xal::state::waitWhile(&bg->state, WRITER_IDLE);
    if (bg->state.load(std::memory_order_acquire) == WRITER_STOP) return nullptr;
    if (!bg->failed && !(truncateOnce(bg) && writeFully(bg->fd, bg->job, bg->jobSize))) bg->failed = true;
    xal::state::set(&bg->state, WRITER_IDLE);
  }
}

// The filler waits only for a busy writer: it sets the stop itself.
void waitIdle(XalOutBackground* bg) { xal::state::waitWhile(&bg->state, WRITER_BUSY); }

// Writes the buffer on this thread: the writer was never started.
void writeHere(XalOut* out) {
  if (!truncateOnce(out->background)) out->failed = true;
  if (!out->failed && !writeFully(out->fd, out->buffer, out->used)) out->failed = true;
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
  xal::state::set(&bg->state, WRITER_BUSY);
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
    xal::state::set(&bg->state, WRITER_STOP);
    ::pthread_join(bg->thread, nullptr);
  }
  std::free(bg->spare);
  delete bg;
  out->background = nullptr;
  return ok;
}

}  // namespace xal::out
