// A library preloaded into a program under test (LD_PRELOAD): the first N heap
// allocations the program asks for once its main has begun fail, where N is
// XAL_FAIL_FIRST_ALLOCATIONS, after the first XAL_SKIP_ALLOCATIONS (default 0)
// have been let through; or, with XAL_FAIL_ALLOCATIONS_FROM=K, the K-th
// allocation and every one after it, as when memory runs out. What the C and
// C++ runtimes allocate before main is left alone. Each failure it causes is
// told on standard error as "allocation failed on purpose\n" (from the K-th:
// once), so a test sees that it took effect.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<bool> gArmed{false};
std::atomic<long> gToFail{0};
std::atomic<long> gToSucceed{-1};  // with XAL_FAIL_ALLOCATIONS_FROM: allocations that succeed before all fail
std::atomic<bool> gExhausted{false};
std::atomic<long> gToSkip{0};

// True when this allocation is one of those to fail.
bool failsNow() {
  if (!gArmed.load(std::memory_order_relaxed)) return false;
  if (gExhausted.load(std::memory_order_relaxed)) {
    errno = ENOMEM;
    return true;
  }
  if (gToSucceed.load(std::memory_order_relaxed) >= 0) {
    if (gToSucceed.fetch_sub(1) > 0) return false;
    // Two threads may both pass the count: only the one that exhausts memory tells it.
    if (!gExhausted.exchange(true)) {
      constexpr char kNote[] = "allocation failed on purpose\n";
      [[maybe_unused]] const ssize_t n = ::write(2, kNote, sizeof kNote - 1);
    }
    errno = ENOMEM;
    return true;
  }
  if (gToSkip.fetch_sub(1) > 0) return false;
  if (gToFail.fetch_sub(1) <= 0) return false;
  constexpr char kNote[] = "allocation failed on purpose\n";
  [[maybe_unused]] const ssize_t n = ::write(2, kNote, sizeof kNote - 1);
  errno = ENOMEM;
  return true;
}

using MainFunction = int (*)(int, char**, char**);
using StartMain = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);

MainFunction gMain = nullptr;

int armedMain(int argc, char** argv, char** environment) {
  const char* count = std::getenv("XAL_FAIL_FIRST_ALLOCATIONS");
  const char* skip = std::getenv("XAL_SKIP_ALLOCATIONS");
  gToFail.store(count != nullptr ? std::atol(count) : 0);
  const char* from = std::getenv("XAL_FAIL_ALLOCATIONS_FROM");
  if (from != nullptr && std::atol(from) > 0) gToSucceed.store(std::atol(from) - 1);
  gToSkip.store(skip != nullptr ? std::atol(skip) : 0);
  gArmed.store(true);
  return gMain(argc, argv, environment);
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept { return failsNow() ? nullptr : __libc_malloc(size); }

void* calloc(size_t count, size_t size) noexcept { return failsNow() ? nullptr : __libc_calloc(count, size); }

void* realloc(void* block, size_t size) noexcept { return failsNow() ? nullptr : __libc_realloc(block, size); }

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  return failsNow() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
  if (failsNow()) return ENOMEM;
  *block = __libc_memalign(alignment, size);
  return *block != nullptr ? 0 : ENOMEM;
}

// The program's main starts through here, which arms the failures.
int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtldFini)(),
                      void* stackEnd) {
  gMain = main;
  const auto start = reinterpret_cast<StartMain>(dlsym(RTLD_NEXT, "__libc_start_main"));
  return start(armedMain, argc, argv, init, fini, rtldFini, stackEnd);
}

}  // extern "C"
