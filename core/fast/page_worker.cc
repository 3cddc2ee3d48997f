// One thread and a short queue of page requests, under one lock: a reader
// posts a request or two per megabyte, so the queue is never busy.
#include "core/fast/page_worker.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cerrno>
#include <new>

namespace {

struct PageRequest {
  void* start;
  size_t size;
  int advice;
};

constexpr unsigned kQueueLength = 16;

}  // namespace

struct XalPageWorker {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t posted = PTHREAD_COND_INITIALIZER;  // a request or the stop
  pthread_cond_t idle = PTHREAD_COND_INITIALIZER;    // the queue is empty and nothing runs
  PageRequest queue[kQueueLength] = {};
  unsigned first = 0;  // next request to carry out
  unsigned count = 0;  // queued, not yet taken
  bool running = false;
  bool stopping = false;
  unsigned unmapped = 0;  // advice whose pages were no longer mapped
  pthread_t thread{};
};

namespace xal::page_worker {

namespace {

void* workerLoop(void* argument) {
  auto* w = static_cast<XalPageWorker*>(argument);
  pthread_mutex_lock(&w->lock);
  for (;;) {
    while (w->count == 0 && !w->stopping) pthread_cond_wait(&w->posted, &w->lock);
    if (w->count == 0) break;
    const PageRequest request = w->queue[w->first];
    w->first = (w->first + 1) % kQueueLength;
    --w->count;
    w->running = true;
    pthread_mutex_unlock(&w->lock);
    const bool landed = ::madvise(request.start, request.size, request.advice) == 0 || errno != ENOMEM;
    pthread_mutex_lock(&w->lock);
    if (!landed) ++w->unmapped;
    w->running = false;
    if (w->count == 0) pthread_cond_broadcast(&w->idle);
  }
  pthread_mutex_unlock(&w->lock);
  return nullptr;
}

}  // namespace

XalPageWorker* start() {
  auto* w = new (std::nothrow) XalPageWorker;
  if (w == nullptr) return nullptr;
  if (pthread_create(&w->thread, nullptr, workerLoop, w) != 0) {
    delete w;
    return nullptr;
  }
  return w;
}

void advise(XalPageWorker* w, const void* start, size_t size, int advice) {
  void* pages = const_cast<void*>(start);
  if (w != nullptr) {
    pthread_mutex_lock(&w->lock);
    const bool queued = w->count < kQueueLength;
    if (queued) {
      w->queue[(w->first + w->count) % kQueueLength] = PageRequest{pages, size, advice};
      ++w->count;
      pthread_cond_signal(&w->posted);
    }
    pthread_mutex_unlock(&w->lock);
    if (queued) return;
  }
  ::madvise(pages, size, advice);
}

void drain(XalPageWorker* w) {
  if (w == nullptr) return;
  pthread_mutex_lock(&w->lock);
  while (w->count != 0 || w->running) pthread_cond_wait(&w->idle, &w->lock);
  pthread_mutex_unlock(&w->lock);
}

unsigned stop(XalPageWorker* w) {
  if (w == nullptr) return 0;
  pthread_mutex_lock(&w->lock);
  w->stopping = true;
  pthread_cond_signal(&w->posted);
  pthread_mutex_unlock(&w->lock);
  pthread_join(w->thread, nullptr);  // the loop carries out what is queued before it ends
  const unsigned unmapped = w->unmapped;
  delete w;
  return unmapped;
}

bool stopAndUnmap(XalPageWorker** worker, void* address, size_t size) {
  const unsigned unmapped = stop(*worker);
  *worker = nullptr;
  ::munmap(address, size);
  return unmapped == 0;
}

}  // namespace xal::page_worker
