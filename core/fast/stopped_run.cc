// The stop signals' handler. The descriptor it cuts is the only state it
// reads, and it calls only async-signal-safe functions (lseek, ftruncate,
// sigaction, raise). SIGKILL cannot be caught: see docs/performance.md.
#include "core/fast/stopped_run.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

namespace xal::stopped_run {

namespace {

// The record file written over in place, for the handler only (-1: none).
std::atomic<int> gCutFd{-1};

// The signals that end a process by default and that a user or a job
// control sends to stop a run.
constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM};

void cutAndEnd(int signal) {
  const int fd = gCutFd.exchange(-1);
  if (fd >= 0) {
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
  gCutFd.store(fd);
}

void forget() { gCutFd.store(-1); }

}  // namespace xal::stopped_run
