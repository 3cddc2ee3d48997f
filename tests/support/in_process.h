// Test support: a compiler run in this process as its program runs it, on a
// fresh arena and a captured console, so a test can fail allocations, set up
// the run's environment and look at the arena afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/driver.h"
#include "tests/support/console.h"
#if XAL_FAST
#include "core/fast/fast_run.h"
#endif

namespace xaltest {

struct InProcessOptions {
  const char* program = "tool";          // the first argument, as a shell would pass it
  uint64_t failAt = 0;                   // when non-zero, that allocation (1-based) fails
  std::function<void(XalEnv*)> prepare;  // changes the run's environment before it starts
#if XAL_FAST
  bool fast = false;                             // the run takes the speed part, as the program does
  std::function<void(XalFastRun*)> prepareFast;  // changes the speed part's plan before it starts
#endif
};

struct InProcessRun {
  int status = -1;  // what the driver returned
  std::string console;
  uint64_t allocations = 0;      // allocations the run asked for
  size_t arenaGrowth = 0;        // the size the arena's next chunk would have had
  XalEnv env{nullptr, nullptr};  // the environment as the run left it; its arena and console are gone
  size_t chunksTaken = 0;        // chunks of records read ahead by helpers that the parse took
};

template <class Node>
InProcessRun runInProcess(const XalTool<Node>& tool, const std::vector<std::string>& args,
                          const InProcessOptions& options = {}) {
  std::vector<const char*> argv{options.program};
  for (const std::string& a : args) argv.push_back(a.c_str());
  XalArena arena;
  arena.failAt = options.failAt;
  Console console;
  XalEnv env{&arena, console.out()};
#if XAL_FAST
  XalFastRun fast;
  xal::fast::begin(&fast);
  if (options.fast) {
    arena.pages = &xal::fast::kMappedPages;
    env.speed = &fast.speed;
    if (options.prepareFast) options.prepareFast(&fast);
  }
#endif
  if (options.prepare) options.prepare(&env);
  InProcessRun result;
  result.status = xal::driver::run(tool, static_cast<int>(argv.size()), argv.data(), &env);
#if XAL_FAST
  result.chunksTaken = fast.chunksTaken;
#endif
  result.console = console.text();
  result.allocations = arena.allocations;
  result.arenaGrowth = arena.nextChunkSize;
  result.env = env;
  result.env.arena = nullptr;
  result.env.console = nullptr;
  xal::zero_alloc::release(&arena);
  return result;
}

}  // namespace xaltest
