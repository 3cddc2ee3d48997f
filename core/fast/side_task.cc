// A thread per task, joined by finish.
#include "core/fast/side_task.h"

namespace xal::side_task {

namespace {

void* runTask(void* argument) {
  auto* task = static_cast<XalSideTask*>(argument);
  task->work(task->argument);
  return nullptr;
}

}  // namespace

void start(XalSideTask* task, void (*work)(void*), void* argument) {
  task->work = work;
  task->argument = argument;
  // Both fields are set before this call because the new thread reads them through `task`, which
  // must therefore stay in place until finish.
  task->started = pthread_create(&task->thread, nullptr, runTask, task) == 0;
  if (!task->started) work(argument);
}

void finish(XalSideTask* task) {
  if (task->started) pthread_join(task->thread, nullptr);
  // Cleared so that a second finish does not join twice.
  task->started = false;
}

}  // namespace xal::side_task
