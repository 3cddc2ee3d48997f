// Work run on a second thread while the caller goes on with its own, such as
// the two halves of a walk over records that are complete. When no thread can
// be had, the work runs at once on the caller's thread.
#pragma once

#include <pthread.h>

struct XalSideTask {
  void (*work)(void*) = nullptr;
  void* argument = nullptr;
  pthread_t thread{};
  bool started = false;
};

namespace xal::side_task {

// Starts `work(argument)` on its own thread, or runs it before returning.
void start(XalSideTask* task, void (*work)(void*), void* argument);

// Returns once the work has ended.
void finish(XalSideTask* task);

}  // namespace xal::side_task
