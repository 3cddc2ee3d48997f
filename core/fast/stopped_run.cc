// The stop signals' handler. The descriptor it cuts and the count of the
// writes to it under way are the only state it reads, and it calls only
// async-signal-safe functions (nanosleep, lseek, ftruncate, sigaction,
// raise). SIGKILL cannot be caught: see docs/performance.md.
#include "core/fast/stopped_run.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

namespace xal::stopped_run {

namespace {

// The record file written over in place, for the handler only (-1: none).
std::atomic<int> gCutFd{-1};
// The same descriptor, for the writers: their writes to it are counted.
std::atomic<int> gGuardedFd{-1};
// Writes to the guarded descriptor under way, and whether a stop has come:
// a write that has not begun by then never begins, and the cut waits for
// those under way, so that none lands past it (leaving a hole of zeros and
// then new bytes where the file should end).
std::atomic<int> gWrites{0};
std::atomic<bool> gStopping{false};
// This thread is inside a guarded write: its handler must not wait for it.
thread_local bool tWriting = false;

// Waits, a millisecond at a time and at most about two seconds, until no
// other thread writes to the file.
void waitForWrites() {
  const int own = tWriting ? 1 : 0;
  const struct timespec millisecond { 0, 1000000 };
  for (int waited = 0; gWrites.load() > own && waited < 2000; ++waited) ::nanosleep(&millisecond, nullptr);
}

// The signals that end a process by default and that a user or a job
// control sends to stop a run.
constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM};

void cutAndEnd(int signal) {
  gStopping.store(true);
  const int fd = gCutFd.exchange(-1);
  if (fd >= 0) {
    waitForWrites();
    // The bytes before the offset are this run's; past it, the old file's.
    // Nothing written yet leaves the old file as it was.
    const off_t written = ::lseek(fd, 0, SEEK_CUR);
    if (written > 0 && ::ftruncate(fd, written) != 0) {
      // A failed cut leaves nothing more that a handler could do.
    }
  }
  // The handler was reset on entry: the signal ends the process once this returns.
  ::raise(signal);
}

void installOnce() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (const int signal : kStopSignals) {
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction cut {};
    cut.sa_handler = cutAndEnd;
    sigfillset(&cut.sa_mask);  // one stop at a time: a second signal waits for the cut
    cut.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &cut, nullptr);
  }
}

}  // namespace

void cutOnStop(int fd) {
  installOnce();
  gGuardedFd.store(fd);
  gCutFd.store(fd);
}

void forget() {
  gCutFd.store(-1);
  gGuardedFd.store(-1);
}

bool beginWrite(int fd) {
  if (fd != gGuardedFd.load(std::memory_order_relaxed)) return false;
  tWriting = true;  // first: a stop that comes in between waits for no one
  gWrites.fetch_add(1);
  if (gStopping.load()) {
    // The process ends by the stop once its file is cut: this write never lands.
    endWrite();
    const struct timespec second { 1, 0 };
    for (;;) ::nanosleep(&second, nullptr);
  }
  return true;
}

void endWrite() {
  gWrites.fetch_sub(1);
  tWriting = false;
}

}  // namespace xal::stopped_run
